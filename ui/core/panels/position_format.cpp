// Position panel texts.
#include "ui/core/panels/position_format.h"

#include <algorithm>
#include <cstdio>

#include "data/settings/settings.h"
#include "data/texts/texts.h"

namespace uicore {
namespace {

// Turns positions, feeds, modes and override values into the panel's texts and colours. The
// functions keep no state of their own: callers pass in everything, and ApplyModeIndicator changes
// the caller's inputs, which ModeLineText then renders. A feed is scaled by the override and
// limited before a format is chosen, so the limits hold for every numeric display style.
std::string Printf(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string TrimLeadingBlanks(std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

}  // namespace

double RoundingMargin(int decimals) {
    if (decimals == 2) return 0.0005;
    if (decimals == 3) return 0.00005;
    return 0.000005;
}

std::string FormatPosition(double value, int decimals) {
    const double e = RoundingMargin(decimals);
    if (value > -e && value < e) {
        value = 0.0;
    } else {
        // At 2 decimals 1.245 becomes 1.2455 and prints as 1.25, even if its binary form lies
        // slightly below the tie; -1.245 gives -1.25 likewise.
        value += value > 0 ? e : -e;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%7.*f", decimals, value);
    return text;
}

int FeedKindOf(float value) { return value >= 1.0f ? kFeedWhole : kFeedTwoDecimals; }

std::optional<std::string> FeedReadout(const FeedReadoutInputs& in) {
    if (in.value <= 0.0f) return std::nullopt;
    // A normal of 0 or less counts as 100, which also keeps the division below from dividing by
    // zero.
    const int normal = in.overrideNormal > 0 ? in.overrideNormal : 100;
    double feed = static_cast<double>(in.value) * in.overridePercent / normal;
    feed = std::max(feed, 0.01);
    // The limit is applied after the 0.01 floor, so it has the last word: 200 at 150 percent is
    // 300, and a limit of 250 shows 250.
    if (in.velocityLimit > 0.0f) feed = std::min(feed, static_cast<double>(in.velocityLimit));
    // Options 1 and 2 override the kind, so "Auto" can appear only without them.
    if (in.displayOption == 1) return TrimLeadingBlanks(Printf("%4.1f", feed));
    if (in.displayOption == 2) return TrimLeadingBlanks(Printf("%4.2f", feed));
    switch (in.kind) {
        case kFeedWhole: return TrimLeadingBlanks(Printf("%4.0f", feed));
        case kFeedTwoDecimals: return TrimLeadingBlanks(Printf("%4.2f", feed));
        default: return std::string("Auto");
    }
}

std::string ModeLineText(const ModeLineInputs& in) {
    std::string text = in.unit == 1 ? "CM" : in.unit == 2 ? "MM" : "IN";
    text += "  G" + std::to_string(54 + in.workMode);
    if (in.workOffset) text += "  G43";
    if (in.localStyle != 0) {
        text += "  ";
        text += TranslateText(in.localOffset ? "LCL" : "ABS");
    } else if (in.localOffset) {
        text += "  G92";
    }
    if (in.inverseTime) text += "  G93";
    return text;
}

void ApplyModeIndicator(ModeLineInputs& in, char code, int value) {
    if (code == '+') in.workOffset = value != 0;
    if (code == '\\') in.localOffset = value != 0;
    if (code == ']') in.inverseTime = value != 0;
}

std::string OverrideText(int percent) { return std::to_string(percent) + "%"; }

int SliderPercent(int position, int minimum, int maximum, int low, int high) {
    const int percent = InvertSliderPosition(minimum, maximum, position);
    // std::clamp needs its lower bound not above the upper one. The min ensures that: low 120 with
    // high 100 holds the result at 100.
    return std::clamp(percent, std::min(low, high), high);
}

int AxisLetterColour(bool active, bool needsHome, char letter, char configured, int textColour) {
    // The order sets the priority: an inactive axis is grey even if it still needs homing.
    if (!active) return kColourGrey;
    if (needsHome) return kColourRed;
    if (letter == configured) return textColour;
    return kColourYellow;
}

}  // namespace uicore
