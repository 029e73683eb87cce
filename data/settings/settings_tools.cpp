// Position counts, tool changers, work modes and knife settings: definition and reset.
#include "data/settings/settings_tools.h"

#include "data/settings/settings_zero.h"

// Holds these settings as globals and clears them as raw bytes. The position and home counts also
// decide where tools sit in g_PositionRecords.
int g_PositionCount;
int g_HomeCount;
int g_ToolCount;
int g_PositionSheetL;
int g_PositionSwitch;
ToolChangerSettings g_ToolChangers[app::kToolChangerCount];
ToolSenseSettings g_ToolSenseSettings;
float g_ToolSenseValues[2];
WorkModeSettings g_WorkModes[app::kWorkModeCount];
float g_TiltStepLength;
float g_SawSafeHeight;
int g_SawOn;
KnifeSettings g_KnifeSettings;
int g_KnifeActive;
int g_KnifeSwivelMode;

void ResetToolSettings() {
    ZeroSettings(g_PositionCount, g_HomeCount, g_ToolCount, g_PositionSheetL, g_PositionSwitch,
                 g_ToolChangers, g_ToolSenseSettings, g_ToolSenseValues);
    // Work mode offsets become 0 here, not the 1e8 that marks an unset axis.
    ZeroSettings(g_WorkModes, g_TiltStepLength, g_SawSafeHeight, g_SawOn, g_KnifeSettings,
                 g_KnifeActive, g_KnifeSwivelMode);
}
