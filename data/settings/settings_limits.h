// Soft-limit options, table extents of the path view, and the homing sequence settings.
//
// Plain data, zero at process start; SetDefaultSettings and the settings file give the
// values. The soft limits and boundaries themselves live with their setters
// (motion/soft_limits.h).
#pragma once

#include "data/settings/settings.h"

namespace app {
constexpr int kHomePhaseCount = 8;
// Table extents as the view falls back to them: 36 by 36 from the origin, margin 1.
constexpr float kFallbackTableSize = 36.0f;
constexpr float kFallbackTableMargin = 1.0f;
}  // namespace app

extern int g_SoftLimitMode;
extern int g_SoftLimitInPreview;
extern int g_SoftLimitScreenMode;
extern int g_SoftLimitOption;

// Path view: table X min, X max, Y min, Y max; margin; extents mode; graphics on; the
// window derived after the settings file (X min, X max, Y min, Y max with the margin).
extern float g_TableExtents[4];
extern float g_TableMargin;
extern int g_ViewExtentsMode;
extern int g_GraphicsEnabled;
extern float g_ViewWindow[4];
// The table words next to the extents: one word and four floats before the margin, two
// words after it.
extern int g_TableWord;
extern float g_TableFloats[4];
extern int g_TableWordsAfter[2];

// One phase of the homing sequence: a target per axis slot (1e8 = the axis takes no
// part) and the phase values read by the homing command.
struct HomePhase {
    float target[app::kMaxAxes];
    int m;
    float d;
    float f;
    float t;
    float l;
    float r;
    int flag;
};
extern HomePhase g_HomePhases[app::kHomePhaseCount];
extern int g_HomePhaseCount;
extern float g_HomeAltMove[app::kMaxAxes];
extern float g_HomeCoordinates[app::kMaxAxes];
extern float g_HomeCheckTolerance[app::kMaxAxes];
extern int g_HomeCheck;
extern int g_HomeLimitCount;

// Puts every setting of this header back to zero.
void ResetLimitSettings();
