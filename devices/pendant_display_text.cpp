// The pendant display's texts for both libraries.
#include "devices/pendant_display_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/settings/settings.h"
#include "data/settings/units.h"

namespace {

// Builds the text the pendant shows and tells whether any of the values it tracks has changed. The
// slots come from the axis map, and each refresh derives work and machine values for those slots
// from a set of inputs. PendantShown compares the inputs with those of its last call, and one of
// two formatters makes the text for the library type in use. Only the slot builder reads global
// settings; the rest works on what it is given.
constexpr float kShownAsZero = 0.0005f;
constexpr int kType2Lines = 3;

const char* JogText(int jogMode) {
    static const char* const kTexts[] = {"    ", ".001", ".01 ", ".10 ", "1.0 ", "Slow", " Med", "Fast"};
    return jogMode >= 1 && jogMode <= 7 ? kTexts[jogMode] : kTexts[0];
}

const char* UnitHead(int unit) {
    if (unit == app::kUnitCentimetre) return "     CM";
    if (unit == app::kUnitMillimetre) return "     MM";
    return "     IN";
}

}  // namespace

PendantSlots PendantSlotsFromSettings(int type) {
    PendantSlots slots;
    slots.count = type == 2 ? app::kPendantPlaces : 4;
    for (int q = 0; q < slots.count; ++q) {
        const std::uint8_t axis = g_PendantAxisMap[q];
        slots.axis[q] = axis == app::kPendantNoAxis ? -1 : axis;
        // An empty slot keeps letter 0 and is not counted, so readers must test axis before they
        // use letter, and mapped can be smaller than count.
        if (slots.axis[q] >= 0) {
            ++slots.mapped;
            slots.letter[q] = g_AxisLetters[slots.axis[q]];
        }
    }
    return slots;
}

PendantSlotValues PendantSlotValuesOf(const PendantSlots& slots, const PendantDisplayInputs& in) {
    PendantSlotValues values;
    for (int q = 0; q < slots.count; ++q) {
        const int axis = slots.axis[q];
        if (axis < 0 || axis >= kPendantAxes) continue;
        const float work = in.position[axis] - in.workOffset[axis] - in.localOffset[axis];
        // Values that would round to zero at three decimals are made plain zero, so a work value
        // of -0.0004 shows as 0.000 and not as -0.000.
        values.work[q] = std::fabs(work) < kShownAsZero ? 0.0f : work;
        values.machine[q] = in.position[axis];
    }
    return values;
}

// Centimetres show "mm" too: the pendant knows only inch and millimetre.
std::string PendantTextType1(const PendantSlotValues& v, const PendantDisplayInputs& in, float stepValue) {
    char text[256];
    // Feed and spindle speed fill two pairs of fields. The step goes out as held, so the step code
    // 10 prints as 10.00.
    std::snprintf(text, sizeof text, "%0.3f:%0.3f:%0.3f:%0.3f:%0.3f:%0.3f:%0.3f:%0.3f:%d:%d:%d:%d:%0.2f:%4s",
                  double{v.work[0]}, double{v.work[1]}, double{v.work[2]}, double{v.work[3]}, double{v.machine[0]},
                  double{v.machine[1]}, double{v.machine[2]}, double{v.machine[3]}, in.feedPercent, in.spindleRpm,
                  in.feedPercent, in.spindleRpm, double{stepValue}, in.unit == app::kUnitInch ? "inch" : "mm");
    return text;
}

std::string PendantTextType2(const PendantSlots& slots, const PendantSlotValues& values,
                             const PendantDisplayInputs& in, int mode, int displayPage) {
    const std::string blank(16, ' ');
    char head[32];
    char lines[kType2Lines][32];
    for (auto& line : lines) std::snprintf(line, sizeof line, "%s", blank.c_str());
    if (mode == 3) {
        std::snprintf(head, sizeof head, " Feed Ovr. ");
        std::snprintf(lines[1], sizeof lines[1], "    Feed:%3d%%   ", in.feedPercent);
    } else if (mode == 4) {
        std::snprintf(head, sizeof head, " Spin Speed");
        std::snprintf(lines[1], sizeof lines[1], "     RPM:%3d    ", in.spindleRpm);
    } else {
        std::snprintf(head, sizeof head, "%s%s", JogText(in.jogMode), UnitHead(in.unit));
        // With fewer than three filled slots the remaining lines stay blank. The sign is
        // always shown, so a blank sign flag would change nothing.
        int q = std::max(0, std::min(displayPage - 1, slots.mapped - kType2Lines));
        // The start q skips empty slots as it walks. With five filled slots and page 4, min(3, 2)
        // starts at slot 2, so the last three slots fill the lines.
        for (int line = 0; line < kType2Lines; ++line) {
            while (q < slots.count && slots.axis[q] < 0) ++q;
            if (q >= slots.count) break;
            std::snprintf(lines[line], sizeof lines[line], " %c: %+10.3f", slots.letter[q], double{values.work[q]});
            ++q;
        }
    }
    char text[128];
    std::snprintf(text, sizeof text, "%-11s%-16s%-16s%-16s", head, lines[0], lines[1], lines[2]);
    // 11 + 3 × 16 makes 59 characters. A speed of 12000 widens its line to 18 and the text to 61;
    // the cut then drops two blanks of the empty third line.
    return std::string(text).substr(0, 59);
}

bool PendantShown::Changed(const PendantSlots& slots, const PendantDisplayInputs& in, float stepValue,
                           int speedClass, int displayPage) {
    bool changed = false;
    // Stores the new value even when a change was already found. Stopping at the first difference
    // would leave old values behind and report them again on the next call.
    auto note = [&changed](float& shown, float now) {
        if (shown != now) changed = true;
        shown = now;
    };
    for (int q = 0; q < slots.count; ++q) {
        const int axis = slots.axis[q];
        if (axis < 0 || axis >= kPendantAxes) continue;
        note(position_[q], in.position[axis]);
        note(workOffset_[q], in.workOffset[axis]);
        note(localOffset_[q], in.localOffset[axis]);
    }
    const float others[7] = {static_cast<float>(in.feedPercent), static_cast<float>(in.spindleRpm), stepValue,
                             static_cast<float>(speedClass),   static_cast<float>(in.jogMode),
                             static_cast<float>(in.unit),       static_cast<float>(displayPage)};
    for (int i = 0; i < 7; ++i) note(others_[i], others[i]);
    return changed;
}
