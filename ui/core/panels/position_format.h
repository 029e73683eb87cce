// The position panel's texts and marks without the toolkit: position rounding and
// format, feed read-outs, the mode line, the override text and slider, the axis letter
// colours and the limit marks. Colours are 0x00BBGGRR.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace uicore {

inline constexpr int kColourGrey = 0xA0A0A0;
inline constexpr int kColourRed = 0x0000FF;
inline constexpr int kColourBlue = 0xFF0000;
inline constexpr int kColourYellow = 0x00F0F0;

// Half a unit of the last shown decimal, added away from zero before the format rounds:
// 0.0005 for 2 decimals, 0.00005 for 3, 0.000005 otherwise.
double RoundingMargin(int decimals);
// "%7.<d>f" of v after the panel's rounding: within the margin of zero it is 0 (no minus
// sign), else the margin is added away from zero.
std::string FormatPosition(double value, int decimals);

// How a feed value is shown: 0 whole numbers, 1 two decimals, 2 "Auto".
enum FeedKind { kFeedWhole = 0, kFeedTwoDecimals = 1, kFeedAuto = 2 };

struct FeedReadoutInputs {
    float value = 0;        // the axis's feed value (speed slot 1 of the replay)
    int kind = kFeedWhole;
    int displayOption = 0;  // layout position option 3: 1 "%4.1f", 2 "%4.2f", else by kind
    int overridePercent = 100;
    int overrideNormal = 100;
    float velocityLimit = 0;  // AXISVEL=; 0 or less: no limit
};
// The kind SetAxisFeed gives a value: whole numbers from 1 up, two decimals below.
int FeedKindOf(float value);
// The feed text, leading blanks removed; nothing when the value is 0 or less (the field
// keeps what it shows).
std::optional<std::string> FeedReadout(const FeedReadoutInputs& in);

struct ModeLineInputs {
    int unit = 0;        // g_CurrentUnit: 1 CM, 2 MM, else IN
    int workMode = 0;    // 0-6: G54-G60
    bool workOffset = false;
    bool localOffset = false;
    bool inverseTime = false;
    int localStyle = 0;  // layout position option 1: non-zero shows LCL/ABS
};
std::string ModeLineText(const ModeLineInputs& in);
// Which indicator a SetModeIndicator code sets: '+' work offset, '\\' local offset,
// ']' inverse time.
void ApplyModeIndicator(ModeLineInputs& in, char code, int value);

std::string OverrideText(int percent);
// The override percentage of a slider position (its maximum at the top), held to the
// low and high limits.
int SliderPercent(int position, int minimum, int maximum, int low, int high);

// Colour of an axis letter: grey while the axis is not active, red while it must be
// homed, the text colour for the configured letter, yellow for another letter.
int AxisLetterColour(bool active, bool needsHome, char letter, char configured, int textColour);

}  // namespace uicore
