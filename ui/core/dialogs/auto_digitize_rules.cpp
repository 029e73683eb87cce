// The automatic digitize dialog's checks and its L802, L803 and L804 lines.
#include "ui/core/dialogs/auto_digitize_rules.h"

#include <cstdarg>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "digitize/probe_state.h"
#include "data/shared/shared_fields.h"
#include "platform/c_numbers.h"
#include "ui/core/dialogs/digitize_form_text.h"

namespace uicore {

namespace {

// Fills the automatic digitize form from the stored settings and turns an accepted form into one
// command line: L803 for up/down, L802 for the other style, L804 for a reprocess. The checks run
// in a fixed order and the first failure returns its message, so later steps rely on earlier ones:
// slots are checked before they index the axis tables, and form increments before they divide. The
// retract box holds a work position, while the line's Q carries the same height with the probe
// axis's offsets added back.
constexpr float kUnsetRetract = 1e8f;

[[gnu::format(printf, 1, 2)]] std::string Fixed(const char* format, ...) {
    char text[64];
    va_list args;
    va_start(args, format);
    platform::FormatCV(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Without the shared block the answer is -1, which ValidSlot turns down like an empty selection.
int ProbeAxisSlot() { return g_SharedMemory != nullptr ? Load(g_SharedMemory, shm::ProbeAxis) : -1; }

bool ValidSlot(int slot) { return slot >= 0 && slot < GetAxisCount(); }

char Letter(int slot) { return g_AxisLetters[slot]; }

// A required number above 0.
bool PositiveNumber(const std::string& text) {
    return IsNumberText(text) && !text.empty() && NumberValue(text) > 0.0;
}

// The slots must be in range and all different before their kinds are looked up. Width and length
// may not be vertical and at most one of them may be rotary; the retract axis must be vertical.
bool AxesValid(const AutoDigitizeForm& form) {
    const int w = form.widthAxis, l = form.lengthAxis, r = form.retractAxis;
    if (!ValidSlot(w) || !ValidSlot(l) || !ValidSlot(r) || w == l || w == r || l == r) return false;
    if (g_AxisKinds[w] == app::kAxisKindVertical || g_AxisKinds[l] == app::kAxisKindVertical) return false;
    if (g_AxisKinds[w] == app::kAxisKindRotary && g_AxisKinds[l] == app::kAxisKindRotary) return false;
    return g_AxisKinds[r] == app::kAxisKindVertical;
}

// Each split part needs at least one increment in both directions. Width 6 at increment 1 with
// index 7 gives 6 / 1 / 8 = 0.75 and fails; index 5 gives exactly 1 and passes.
bool SplitHasData(int splitIndex, double width, double widthIncrement, double length, double lengthIncrement) {
    const double s = splitIndex + 1;
    return width / widthIncrement / s >= 1.0 && length / lengthIncrement / s >= 1.0;
}

AutoDigitizeResult Refused(const std::string& message, std::string prefix = {}) {
    return {std::move(prefix), message, {}};
}

// Index 0 with part.stl gives S1 N"part.stl". The buffer holds just the S word and the opening
// quote; the name is joined as a string, so its length does not matter to the buffer.
std::string OutputWords(int splitIndex, const std::string& output) {
    char words[32];
    platform::FormatC(words, sizeof words, " S%d N\"", splitIndex + 1);
    return words + output + "\"";
}

}  // namespace

std::string AutoRetractText() {
    const int probe = ProbeAxisSlot();
    if (probe < 0 || probe >= app::kMaxAxes) return {};
    const float q = g_AutoDigitizeSettings.retract;
    // An unset Q falls back to the probe axis's present position. Either way both offsets come
    // off: a stored Q of 5 with work offset 2 and local offset 1 shows 2.000.
    const float work = q == kUnsetRetract ? g_AxisPosition[probe] - g_WorkOffset[probe] - g_LocalOffset[probe]
                                          : q - g_LocalOffset[probe] - g_WorkOffset[probe];
    return Fixed("%.3f", static_cast<double>(work));
}

AutoDigitizeForm InitialAutoDigitizeForm() {
    const AutoDigitizeSettings& s = g_AutoDigitizeSettings;
    AutoDigitizeForm form;
    form.widthIncrement = Fixed("%.4f", static_cast<double>(s.incrementI));
    form.lengthIncrement = Fixed("%.4f", static_cast<double>(s.incrementJ));
    form.width = Fixed("%.4f", static_cast<double>(s.width));
    form.length = Fixed("%.4f", static_cast<double>(s.length));
    // A stored slot outside the present axis count opens as nothing selected.
    form.widthAxis = ValidSlot(s.axisA) ? s.axisA : -1;
    form.lengthAxis = ValidSlot(s.axisB) ? s.axisB : -1;
    form.retractAxis = ValidSlot(ProbeAxisSlot()) ? ProbeAxisSlot() : -1;
    if (g_ScanType == 1) {
        form.style = kAutoStyleUpDown;
        form.retractEnabled = true;
        form.retract = AutoRetractText();
    } else {
        form.style = kAutoStyleUpDownSide;
    }
    form.falseBottom = s.falseBottom != 0;
    form.bottom = Fixed("%.4f", static_cast<double>(s.depth));
    form.output = g_AutoDigitizeFile;
    // The stored count starts at 1 and the list index at 0, so 4 selects entry 3; a count outside
    // 1 to 8 selects the first entry.
    form.splitIndex = s.tileCount >= 1 && s.tileCount <= kAutoSplitEntries ? s.tileCount - 1 : 0;
    return form;
}

AutoDigitizeResult CheckAutoDigitize(const AutoDigitizeForm& form) {
    if (!AxesValid(form)) return Refused("Invalid Axis Selection.");
    if (!PositiveNumber(form.width)) return Refused("Invalid Width.");
    if (!PositiveNumber(form.length)) return Refused("Invalid Length.");
    if (!PositiveNumber(form.widthIncrement)) return Refused("Invalid Increment.", std::string{Letter(0), ' '});
    if (!PositiveNumber(form.lengthIncrement)) return Refused("Invalid Increment.", std::string{Letter(1), ' '});
    // Unlike the sizes, the false bottom may be zero or negative, so only its form is tested, and
    // only when it is switched on.
    if (form.falseBottom && (!IsNumberText(form.bottom) || form.bottom.empty())) return Refused("Invalid False Bottom.");
    if (!IsSafeFileName(form.output)) return Refused(kInvalidFileName);
    if (!HasExtension(form.output, "stl")) return Refused("STL file extension required.");
    const double width = NumberValue(form.width), length = NumberValue(form.length);
    const double wInc = NumberValue(form.widthIncrement), lInc = NumberValue(form.lengthIncrement);
    if (!SplitHasData(form.splitIndex, width, wInc, length, lInc)) {
        return Refused("Invalid file split.  Insufficient data.");
    }
    const bool upDown = form.style == kAutoStyleUpDown;
    // Only L803 carries a Q word, so the retract text is not looked at for the other style.
    if (upDown && (!IsNumberText(form.retract) || form.retract.empty())) return Refused("Invalid Retract.");

    const int probe = form.retractAxis;
    char line[256];
    if (upDown) {
        // This reverses AutoRetractText: a box value of 2 with offsets 1 and 2 gives Q5.0000.
        const double q = NumberValue(form.retract) + static_cast<double>(g_LocalOffset[probe]) +
                         static_cast<double>(g_WorkOffset[probe]);
        platform::FormatC(line, sizeof line, "L803 %c%.4f %c%.4f %c%.4f I%.4f J%.4f Q%.4f", Letter(form.widthAxis), width,
                          Letter(form.lengthAxis), length, Letter(probe), static_cast<double>(g_ProbeDepth), wInc, lInc,
                          q);
    } else {
        platform::FormatC(line, sizeof line, "L802 %c%.4f %c%.4f %c%.4f I%.4f J%.4f", Letter(form.widthAxis), width,
                          Letter(form.lengthAxis), length, Letter(probe), static_cast<double>(g_ProbeDepth), wInc,
                          lInc);
    }
    std::string text = line;
    // The optional L word goes between the axis and increment words and the closing S and N words.
    if (form.falseBottom) text += Fixed(" L%.4f", NumberValue(form.bottom));
    text += OutputWords(form.splitIndex, form.output);
    return {{}, {}, text};
}

AutoDigitizeResult CheckAutoReprocess(const AutoDigitizeForm& form) {
    if (!IsSafeFileName(form.output)) return Refused(kInvalidFileName);
    if (!HasExtension(form.output, "stl")) return Refused("STL file extension required.");
    const AutoDigitizeSettings& s = g_AutoDigitizeSettings;
    // The form's own sizes are not consulted here; the split is measured against the stored width,
    // length and increments.
    if (!SplitHasData(form.splitIndex, s.width, s.incrementI, s.length, s.incrementJ)) {
        return Refused("Invalid file split.  Insufficient data.");
    }
    return {{}, {}, "L804" + OutputWords(form.splitIndex, form.output)};
}

}  // namespace uicore
