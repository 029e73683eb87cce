// Record texts, field texts, the tool diameter rule and the lines a chosen entry runs.
#include "ui/core/dialogs/position_sheet_rules.h"

#include <algorithm>
#include <cstring>

#include "data/settings/current_tools.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/stored_positions.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_writers.h"
#include "motion/soft_limits.h"
#include "platform/c_numbers.h"
#include "platform/text_encoding.h"
#include "ui/core/frame/frame_command_ids.h"

namespace uicore {
namespace {

// Turns stored position, home and tool records into the texts the sheets show, turns typed text
// back into stored values, and builds the command line for a chosen entry. Text written by
// StoreRecordText carries a label that RecordName takes off again, and the field writers and
// readers are pairs that agree on what an empty field means. The rules work on the values handed
// to them, except ApplyEditedCurrentTool, which changes the shared offsets and speed limit and
// then refreshes the display.
constexpr int kNameWidth = 34;
constexpr size_t kNameTaken = 33;
// Changer 2's tools follow changer 1's twenty in the tool list.
constexpr int kChangerTwoToolBase = 20;

std::string Format(const char* format, double value) {
    char text[64];
    platform::FormatC(text, sizeof text, format, value);
    return text;
}

bool Blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// Cuts `text` to at most `size` bytes, never inside a UTF-8 character.
void CutText(std::string& text, size_t size) {
    if (text.size() <= size) return;
    // The byte at `size` is the first one to go. While it is a continuation byte the cut moves
    // back, so a two-byte letter at offsets 32 and 33 is dropped whole when the limit is 33. Text
    // that is not valid UTF-8 is cut at the exact byte.
    if (platform::IsValidUtf8(text)) {
        while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
    }
    text.resize(size);
}

// A value as the field shows it, so a float that prints the same is not an edit.
std::string Shown(float value) { return FieldText(value); }

}  // namespace

// Lengths are in bytes. 'P', 7 and "Clamp" give "P7 " and 34 bytes of padded name, 37 in all. A
// four-digit number would make 40, so the last cut takes one padding blank off to leave room for
// the terminating zero.
std::string RecordText(char label, int number, std::string_view name) {
    std::string text = std::string(1, label) + std::to_string(number) + ' ';
    std::string taken(name);
    CutText(taken, kNameTaken);
    taken.resize(std::max<size_t>(taken.size(), kNameWidth), ' ');
    text += taken;
    CutText(text, app::kPositionNameSize - 1);
    return text;
}

void StoreRecordText(PositionRecord& record, char label, int number, std::string_view name) {
    const std::string text = RecordText(label, number, name);
    // Clearing the whole field first leaves no rest of a longer old name behind the new text and
    // keeps the last byte zero.
    std::memset(record.name, 0, sizeof record.name);
    std::memcpy(record.name, text.data(), std::min(text.size(), sizeof record.name - 1));
}

std::string RecordDisplayText(const PositionRecord& record) {
    // The length is bounded by the field, so a name that fills it without a terminating zero is
    // not read past its end.
    return platform::ToDisplayUtf8(std::string_view(record.name, strnlen(record.name, sizeof record.name)));
}

std::string RecordName(const PositionRecord& record) {
    std::string text(record.name, strnlen(record.name, sizeof record.name));
    // The label: its letter, its digits and the blank after them, never more than it holds.
    size_t cut = text.empty() ? 0 : 1;
    while (cut < text.size() && text[cut] >= '0' && text[cut] <= '9') ++cut;
    // A cut above 1 means digits followed the first character. "P12 Clamp" reaches 3, then 4 with
    // the blank, and leaves "Clamp"; plain "Clamp" stops at 1 and stays whole.
    if (cut > 1) {
        if (cut < text.size() && text[cut] == ' ') ++cut;
        text.erase(0, cut);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string FieldText(float value, const char* format) {
    // The exact comparison works because 1e8 has an exact float representation.
    return value == kUnsetValue ? std::string() : Format(format, value);
}

// Testing for zero first also keeps an exact zero from printing as "-0.0000".
std::string NegatedFieldText(float value) { return value == 0.0f ? std::string() : Format("%.4f", -value); }

std::string SpeedFieldText(int value) { return value == 0 ? std::string() : std::to_string(value); }

float FieldValue(std::string_view text) {
    if (text.empty()) return kUnsetValue;
    // The reader needs a terminated string, which a view does not promise, hence the copy.
    const std::string copy(text);
    return platform::ReadCFloat(copy.c_str());
}

float NegatedFieldValue(std::string_view text) {
    // Empty has to be caught here, because FieldValue would return 1e8 for it and the negation
    // would store -1e8. A stored -2.5 shows as "2.5000" and reads back as -2.5.
    if (text.empty()) return 0.0f;
    return -FieldValue(text);
}

int SpeedFieldValue(std::string_view text) {
    if (text.empty() || Blank(text)) return 0;
    const double value = platform::ReadCDouble(std::string(text).c_str());
    // Converting a double outside the int range is undefined, so such input becomes 0. The negated
    // form of the test also catches NaN. Fractions are dropped: 1200.7 gives 1200.
    if (!(value > -2147483648.0 && value < 2147483648.0)) return 0;
    return static_cast<int>(value);
}

float ComputedCompensation(float nominal, float actual, float compensation) {
    if (nominal == kUnsetValue || actual == kUnsetValue) return compensation;
    return (actual - nominal) / 2.0f;
}

// Edits are detected by comparing shown texts, and only the first differing field is acted on. If
// nothing differs, the typed values come back unchanged.
ToolDiameters ApplyDiameterRule(const ToolDiameters& typed, const ToolDiameters& stored) {
    ToolDiameters d = typed;
    const bool nSet = d.nominal != kUnsetValue;
    if (Shown(typed.nominal) != Shown(stored.nominal)) {
        // Clearing the nominal clears all three: the actual is unset here, so the next branch
        // copies the unset nominal into it.
        if (!nSet) d.actual = d.compensation = kUnsetValue;
        if (d.actual == kUnsetValue) {
            d.actual = d.nominal;
            d.compensation = nSet ? 0.0f : kUnsetValue;
        } else {
            // A known actual is kept and only the compensation follows: nominal 12 with actual
            // 11.8 gives -0.1.
            d.compensation = (d.actual - d.nominal) / 2.0f;
        }
    } else if (Shown(typed.actual) != Shown(stored.actual)) {
        const bool aSet = d.actual != kUnsetValue;
        // An actual typed without a nominal supplies both diameters. Clearing the actual while a
        // nominal stands falls back to the nominal with compensation 0.
        if (aSet && !nSet) {
            d.nominal = d.actual;
            d.compensation = 0.0f;
        } else if (aSet) {
            d.compensation = (d.actual - d.nominal) / 2.0f;
        } else if (nSet) {
            d.actual = d.nominal;
            d.compensation = 0.0f;
        }
    } else if (Shown(typed.compensation) != Shown(stored.compensation)) {
        if (nSet) {
            // The inverse of the compensation formula: nominal 12 and compensation -0.1 give
            // actual 11.8. A cleared compensation stays unset while the actual returns to the
            // nominal.
            d.actual = d.compensation == kUnsetValue ? d.nominal : d.nominal + 2.0f * d.compensation;
        } else {
            d.actual = d.compensation = kUnsetValue;
        }
    }
    return d;
}

// With machine 10, work offset 2 and local offset 1, Positions gives "7.000", or "10.0000" when
// absolute, Homes gives "8.0000" and the tool pages "10.0000". `absolute` matters on the Positions
// page only.
std::string GetPosText(SheetPage page, bool absolute, float machine, float workOffset, float localOffset) {
    switch (page) {
        case SheetPage::Positions:
            return absolute ? Format("%.4f", machine) : Format("%.3f", machine - workOffset - localOffset);
        case SheetPage::Homes: return Format("%.4f", machine - workOffset);
        default: return Format("%.4f", machine);
    }
}

// Record numbers run on from positions to homes to tools. With 5 positions and 2 homes, result 16
// is entry 6 and gives "G0 H1", and result 18 is entry 8 and gives "G53 T1" if there is a tool.
// `isLocal` receives the 1-based position number; without it positions run as G53.
std::optional<std::string> SheetResultLine(int result, int positions, int homes, int tools, bool (*isLocal)(int)) {
    if (result < kGoToResultBase) return std::nullopt;
    const int n = result - kGoToResultBase;
    if (n < 1) return std::nullopt;
    if (n <= positions) return (isLocal != nullptr && isLocal(n) ? "G0 P" : "G53 P") + std::to_string(n);
    if (n <= positions + homes) return "G0 H" + std::to_string(n - positions);
    if (n <= positions + homes + tools) return "G53 T" + std::to_string(n - positions - homes);
    return std::nullopt;
}

// The index counts from 0 while the line counts from 1: with 5 positions, index 5 becomes "G0 H1".
std::optional<std::string> StripGoLine(int index, int positions, int homes, bool local) {
    if (index < 0) return std::nullopt;
    if (index < positions) return (local ? "G0 P" : "G53 P") + std::to_string(index + 1);
    if (index < positions + homes) return "G0 H" + std::to_string(index - positions + 1);
    return std::nullopt;
}

// The index is made relative to the page it opens. An index outside both lists, such as -1 for no
// choice, opens the first position.
StripEdit StripEditTarget(int index, int positions, int homes) {
    if (index >= 0 && index < positions) return {cmd::kPositions, index};
    if (index >= positions && index < positions + homes) return {cmd::kHomePositions, index - positions};
    return {cmd::kPositions, 0};
}

bool ApplyEditedCurrentTool(int tool, const PositionRecord& record) {
    int changer = -1;
    if (g_ToolChangers[0].m != 0) {
        if (g_CurrentTool[0] == tool) changer = 0;
    } else if (g_ToolChangers[1].m != 0 && g_CurrentTool[1] + kChangerTwoToolBase == tool) {
        changer = 1;
    }
    if (changer < 0) return false;
    const int axis = g_ToolChangers[changer].axis;
    // Checked before any write, since the axis indexes both offset arrays; a bad axis leaves
    // everything as it was.
    if (axis < 0 || axis >= app::kMaxAxes) return false;
    const float offset = record.toolHeight + record.heightOffset;
    // The stored shift and the offset in force get the same sum, so they agree. All values are
    // written before the limits are recomputed and the display is refreshed.
    g_WorkShifts[axis][0] = offset;
    g_WorkOffset[axis] = offset;
    g_ToolSpeedLimit = record.maxSpeed;
    RecomputeStepLimits();
    WriteDisplayWorkOffsets();
    PublishDisplayPosition();
    return true;
}

}  // namespace uicore
