// The automatic digitize dialog's rules without the toolkit: the texts it opens with, the
// checks of OK and Reprocess in their order, and the grid-scan line they submit.
#pragma once

#include <string>

namespace uicore {

inline constexpr int kAutoStyleUpDown = 0;      // L803
inline constexpr int kAutoStyleUpDownSide = 1;  // L802
// The split list: the squares of 1 to 8.
inline constexpr int kAutoSplitEntries = 8;

struct AutoDigitizeForm {
    int widthAxis = -1;  // axis slots; -1 nothing selected
    int lengthAxis = -1;
    int retractAxis = -1;
    std::string width;
    std::string length;
    std::string widthIncrement;
    std::string lengthIncrement;
    bool falseBottom = false;
    std::string bottom;
    std::string output;
    int splitIndex = 0;  // the split list's selection; S = index + 1
    int style = kAutoStyleUpDownSide;
    bool retractEnabled = false;  // probe type 1 only
    std::string retract;
};

// The dialog as it opens, from the stored settings, g_ProbeDepth's axis in the shared
// block and the probe type (SCAN= T).
AutoDigitizeForm InitialAutoDigitizeForm();
// The retract box's text for "Up/Down": the stored Q less the probe axis's offsets, or
// the probe axis's work position while Q is unset.
std::string AutoRetractText();

// The outcome of OK or Reprocess: an empty message means accepted with `line`; else the
// message (untranslated), shown after `prefix` ("X " for the increments).
struct AutoDigitizeResult {
    std::string prefix;
    std::string message;
    std::string line;
};

AutoDigitizeResult CheckAutoDigitize(const AutoDigitizeForm& form);
// Reprocess: the output name and split of the form, the sizes as stored.
AutoDigitizeResult CheckAutoReprocess(const AutoDigitizeForm& form);

}  // namespace uicore
