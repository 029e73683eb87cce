// Tool changer presence, the knife's blade geometry, the saw mode and the bevel torch
// head. The work modes, the tool changers' values, tool sensing and the knife's own
// settings are in settings_tools.h.
//
// Plain data, zero at process start; SetDefaultSettings and the settings file give the
// values.
#pragma once

namespace app {
// Work mode kinds a "G54=" to "G59=" line may not give, and the highest kind of each.
constexpr int kWorkModeKindRefusedA = 1;
constexpr int kWorkModeKindRefusedB = 4;
constexpr int kMaxWorkModeKind = 7;
constexpr int kMaxG60Kind = 6;
// The kind "SAWMODE=" gives work mode 1 (G55).
constexpr int kSawWorkModeKind = 2;
}  // namespace app

// How many tool changers the settings configured (0, 1 or 2), and which.
extern int g_ToolChangerCount;
extern int g_ToolChanger1Present;
extern int g_ToolChanger2Present;

// Blade geometry of the tangential knife ("KNIFEANGLE=").
struct KnifeGeometry {
    float a;
    float x;
    float y;
    int m;
    int s;
};
extern KnifeGeometry g_KnifeGeometry;
// A second Y offset of the blade, added to KNIFEANGLE= Y; set by L30.1 S only.
extern float g_KnifeOffsetY2;

// Saw mode ("SAWMODE="): 0 or 1 (its safe height is g_SawSafeHeight).
extern int g_SawMode;

// The bevel torch head ("TORCHBEVEL="): tilt axis B, swing axis C, R.
struct BevelHeadSettings {
    int configured;
    int tiltAxis;
    int swingAxis;
    float r;
};
extern BevelHeadSettings g_BevelHead;

// Puts every setting of this header back to zero.
void ResetWorkModeSettings();
