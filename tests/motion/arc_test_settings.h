// The arc settings the arc tests start from: the default tolerances and the curve feed
// limit mode with its default limits.
#pragma once

#include "data/settings/settings_gcode.h"

namespace arctest {

inline void SetArcDefaults() {
    g_ArcChordTolerance = 0.0005f;
    g_ArcSegmentLength = 0.01f;
    g_ArcSettings[0] = 0.01f;
    g_ArcSettings[1] = 0.002f;
    g_CurveFeedLimitMode = 1;
    g_CurveFeedLimits = {30.0f, 0.0f, 0.05f, 20.0f, 10.0f, 0.0f};
}

}  // namespace arctest
