// What the keypad terminal's 4 x 20 character display shows: three axis lines with
// their feeds and the jog step, and the job line, as the terminal's bytes.
#pragma once

#include <string>

namespace devices {
inline constexpr int kKeypadAxisRows = 3;
inline constexpr int kKeypadFeedColumn = 15;
inline constexpr int kKeypadJogColumn = 16;
inline constexpr int kKeypadJobRow = 3;
inline constexpr int kKeypadShownAxes = 8;
inline constexpr int kKeypadPositionChars = 20;
inline constexpr int kKeypadFeedChars = 10;
}  // namespace devices

// One axis as the position panel shows it.
struct KeypadAxisShown {
    char position[devices::kKeypadPositionChars];
    char feed[devices::kKeypadFeedChars];
    float feedValue;
    int firstLimitMark;
    int secondLimitMark;
};

// What the screen showed when its timer last asked for a redraw.
struct KeypadScreenShown {
    KeypadAxisShown axes[devices::kKeypadShownAxes];
    int jogMode;
};

// The 13 characters of an axis line: the limit marks around the axis letter and the
// position text right-aligned in ten; thirteen '*' when the text reads as the unset
// value; thirteen blanks without an axis (null).
std::string KeypadAxisLine(char letter, const KeypadAxisShown* axis);
// "F" and the feed text in four (five characters in all); "*****" above 9999; five
// blanks without an axis.
std::string KeypadFeedField(const KeypadAxisShown* axis);
// The jog step of jog modes 1 to 8 in four characters; empty for any other mode.
std::string KeypadJogStep(int jogMode);
// "JOB:" and the name, cut to 19 characters; nineteen blanks without a name.
std::string KeypadJobLine(const std::string& name);
// The cursor code `code` (ESC, its letter, then the row and column bases) moved to
// `row`, `column`.
std::string KeypadCursor(const char* code, int row, int column);
