// Tool changer presence, knife geometry, saw mode and bevel head: definition and reset.
#include "data/settings/settings_workmodes.h"

#include "data/settings/settings_zero.h"

int g_ToolChangerCount;
int g_ToolChanger1Present;
int g_ToolChanger2Present;
KnifeGeometry g_KnifeGeometry;
float g_KnifeOffsetY2;
int g_SawMode;
BevelHeadSettings g_BevelHead;

void ResetWorkModeSettings() {
    ZeroSettings(g_ToolChangerCount, g_ToolChanger1Present, g_ToolChanger2Present,
                 g_KnifeGeometry, g_KnifeOffsetY2, g_SawMode, g_BevelHead);
}
