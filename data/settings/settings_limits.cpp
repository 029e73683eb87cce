// Soft-limit options, table extents and homing settings: one definition and the reset.
#include "data/settings/settings_limits.h"

#include "data/settings/settings_zero.h"

// Stores the soft-limit, path view and homing settings and clears them in three groups. The reset
// leaves plain zeros, so the real defaults have to follow it.
int g_SoftLimitMode;
int g_SoftLimitInPreview;
int g_SoftLimitScreenMode;
int g_SoftLimitOption;

float g_TableExtents[4];
float g_TableMargin;
int g_ViewExtentsMode;
int g_GraphicsEnabled;
float g_ViewWindow[4];
int g_TableWord;
float g_TableFloats[4];
int g_TableWordsAfter[2];

HomePhase g_HomePhases[app::kHomePhaseCount];
int g_HomePhaseCount;
float g_HomeAltMove[app::kMaxAxes];
float g_HomeCoordinates[app::kMaxAxes];
float g_HomeCheckTolerance[app::kMaxAxes];
int g_HomeCheck;
int g_HomeLimitCount;

void ResetLimitSettings() {
    ZeroSettings(g_SoftLimitMode, g_SoftLimitInPreview, g_SoftLimitScreenMode, g_SoftLimitOption);
    // The view window is derived from the extents and the margin, so it is cleared with them and
    // no window of the old table stays behind.
    ZeroSettings(g_TableExtents, g_TableMargin, g_ViewExtentsMode, g_GraphicsEnabled, g_ViewWindow,
                 g_TableWord, g_TableFloats, g_TableWordsAfter);
    // A zeroed phase target is a real position, as only 1e8 keeps an axis out of a phase; the
    // phase count goes to 0 in the same call.
    ZeroSettings(g_HomePhases, g_HomePhaseCount, g_HomeAltMove, g_HomeCoordinates,
                 g_HomeCheckTolerance, g_HomeCheck, g_HomeLimitCount);
}
