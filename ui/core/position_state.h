// Process-wide state of the position panel: what it shows (read by the keypad terminal
// without a lock), its feed values and indicator flags, and the display replay's screen
// copies it reads. Screen thread writes; ResetPositionPanelState puts all back.
#pragma once

#include <cstdint>

namespace uicore {
inline constexpr int kPanelAxes = 8;
inline constexpr int kShownPositionChars = 20;
inline constexpr int kShownFeedChars = 10;
inline constexpr int kSpeedSlots = 3;
}  // namespace uicore

// The feed of each axis as SetAxisFeed last took it.
struct AxisFeed {
    float value;
    int kind;  // uicore::FeedKind
};
extern AxisFeed g_AxisFeed[uicore::kPanelAxes];
// Mode-line indicators: inverse time (G93), local offset active, work offset active.
extern int g_InverseTimeIndicator;
extern int g_LocalOffsetIndicator;
extern int g_WorkOffsetIndicator;
// The texts and limit marks last shown per axis.
extern char g_ShownPositionText[uicore::kPanelAxes][uicore::kShownPositionChars];
extern char g_ShownFeedText[uicore::kPanelAxes][uicore::kShownFeedChars];
extern int g_ShownLowLimit[uicore::kPanelAxes];
extern int g_ShownHighLimit[uicore::kPanelAxes];

// What the display replay last showed, per axis; written by the replay's screen sink.
struct ReplayScreenCopies {
    float speed[uicore::kPanelAxes][uicore::kSpeedSlots];
    std::int32_t axisLetter[uicore::kPanelAxes];  // record 7's letter; 0: none sent yet
    std::uint8_t axisFlag[uicore::kPanelAxes];
    float localOffset[uicore::kPanelAxes];
    float workOffset[uicore::kPanelAxes];
    std::int32_t scaled[uicore::kPanelAxes];
    std::int32_t workMode;  // 0-6: G54-G60
};
extern ReplayScreenCopies g_ReplayCopies;

// Everything above back to its start value.
void ResetPositionPanelState();
