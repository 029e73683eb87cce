// The curve feed: lines of a curve run that the look-ahead marked go at the feed their
// radius allows, and the X and Y feeds come back on the first line after the run.
#include <cmath>

#include "data/settings/settings.h"
#include "data/settings/settings_gcode.h"
#include "interp/state.h"
#include "motion/arc_planner.h"
#include "motion/display/display_writers.h"
#include "motion/feed_rate.h"
#include "data/state/job_levels.h"
#include "motion/look_ahead.h"

namespace {

void ShowFeeds() {
    for (int axis = 0; axis < 2; ++axis) {
        WriteDisplayAxisSpeed(axis, motion::kFeedNormal,
                              static_cast<float>(g_AxisFeedRate[axis]) / g_StepsPerUnit[axis] * 60.0f, false);
    }
}

}  // namespace

// A feed set since the curve lowered it (an F word, a feed mode) is the newer one and stays.
void RestoreCurveFeed() {
    CurveFeedState& state = g_CurveFeedState;
    if (state.saved == 0) return;
    for (int axis = 0; axis < 2; ++axis) {
        if (g_AxisFeedRate[axis] == state.curveRate[axis]) g_AxisFeedRate[axis] = state.savedRate[axis];
    }
    ShowFeeds();
    state.saved = 0;
}

void ApplyCurveFeed() {
    const bool curveLine = g_LookAheadEnabled != 0 && g_LookAheadCount > 0 &&
                           LookAheadEntryAt(0).lineNumber == g_LineCounter;
    if (!curveLine) {
        RestoreCurveFeed();
        return;
    }
    const LookAheadEntry& entry = LookAheadEntryAt(0);
    if (entry.curveRadius != 0.0f) {
        CurveFeedState& state = g_CurveFeedState;
        const bool newFeeds = g_AxisFeedRate[0] != state.curveRate[0] || g_AxisFeedRate[1] != state.curveRate[1];
        if (state.saved == 0 || newFeeds) {
            state.savedRate[0] = g_AxisFeedRate[0];
            state.savedRate[1] = g_AxisFeedRate[1];
            state.saved = 1;
        }
        const float feed = CurveFeed(entry.curveRadius, entry.curveAngle, static_cast<float>(state.savedRate[0]),
                                     static_cast<float>(state.savedRate[1]));
        for (int axis = 0; axis < 2; ++axis) {
            g_AxisFeedRate[axis] = state.curveRate[axis] = static_cast<int>(std::trunc(feed * g_StepsPerUnit[axis]));
        }
        ShowFeeds();
    } else {
        RestoreCurveFeed();
    }
    ShiftLookAhead(g_LookAheadCount);
    --g_LookAheadCount;
}
