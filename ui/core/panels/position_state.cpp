// Position panel state.
#include "ui/core/panels/position_state.h"

#include <cstring>

// Holds the panel's shared values as plain zero-initialised globals, which the reset below can
// clear bytewise.
AxisFeed g_AxisFeed[uicore::kPanelAxes];
int g_InverseTimeIndicator;
int g_LocalOffsetIndicator;
int g_WorkOffsetIndicator;
char g_ShownPositionText[uicore::kPanelAxes][uicore::kShownPositionChars];
char g_ShownFeedText[uicore::kPanelAxes][uicore::kShownFeedChars];
int g_ShownLowLimit[uicore::kPanelAxes];
int g_ShownHighLimit[uicore::kPanelAxes];

// PositionRows keeps its own comparison record, which this does not touch: a row with unchanged
// inputs stays empty until Force is called or an input changes.
void ResetPositionPanelState() {
    std::memset(g_AxisFeed, 0, sizeof g_AxisFeed);
    g_InverseTimeIndicator = g_LocalOffsetIndicator = g_WorkOffsetIndicator = 0;
    std::memset(g_ShownPositionText, 0, sizeof g_ShownPositionText);
    std::memset(g_ShownFeedText, 0, sizeof g_ShownFeedText);
    std::memset(g_ShownLowLimit, 0, sizeof g_ShownLowLimit);
    std::memset(g_ShownHighLimit, 0, sizeof g_ShownHighLimit);
}
