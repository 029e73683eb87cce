// Process-wide state of the position panel: what it shows (read by the keypad terminal
// without a lock), its feed values and indicator flags. Screen thread writes;
// ResetPositionPanelState puts all back.
#pragma once

namespace uicore {
inline constexpr int kPanelAxes = 8;
inline constexpr int kShownPositionChars = 20;
inline constexpr int kShownFeedChars = 10;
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

// Everything above back to its start value.
void ResetPositionPanelState();
