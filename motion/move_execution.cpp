// ExecuteMove: transform, automatic output, brakes, and the hand-over to a planner.
//
// The output lines themselves (the automatic output and the brake outputs) switch through
// the I/O image's output commands, which are not part of this build yet: the states and
// the dwells that go with them are kept here, and nothing is switched.
#include "motion/move_execution.h"

#include <algorithm>

#include "app/settings/settings_axes.h"
#include "app/settings/settings_motion.h"
#include "app/settings/settings_runtime.h"
#include "app/settings/settings_digitize.h"
#include "interp/motion_codes.h"
#include "motion/arc_planner.h"
#include "app/state/axis_positions.h"
#include "app/state/job_levels.h"
#include "app/state/job_mode.h"
#include "motion/linear_planner.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/record_writers.h"
#include "motion/segment_positions.h"
#include "motion/state.h"

AutoAuxState g_AutoAuxState;

namespace {

// Brakes follow the axes: released (after their delay) on an axis that moves, applied
// on one that stands still.
void UpdateAxisBrakes() {
    if (g_AnyAxisBrake == 0 || g_PreviewMode.load() != 0) return;
    float releaseDelay = 0.0f;
    bool released = false;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        if (g_AxisHasBrake[axis] == 0) continue;
        const bool moves = g_AxisSegmentEnd[axis] != g_AxisPosition[axis];
        if (moves && g_AxisBrakeEngaged[axis] != 0) {
            g_AxisBrakeEngaged[axis] = 0;
            released = true;
            releaseDelay = std::max(releaseDelay, g_AxisBrakeDelay[axis]);
        } else if (!moves && g_AxisBrakeEngaged[axis] == 0) {
            g_AxisBrakeEngaged[axis] = 1;
        }
    }
    if (released && releaseDelay > 0.0f) QueueDwellSeconds(releaseDelay);
}

void SelectArcPlane() {
    switch (g_ArcPlane.code) {
        case 2: g_ArcPlane.first = 0; g_ArcPlane.second = 2; break;
        case 3: g_ArcPlane.first = 1; g_ArcPlane.second = 2; break;
        default: g_ArcPlane.first = 0; g_ArcPlane.second = 1; break;
    }
}

}  // namespace

void ExecuteMove(int useMapping, int useLocalOffset, int useWorkOffset) {
    if (TransformTarget(useMapping, useLocalOffset, useWorkOffset) != 0) return;
    UpdateAutoAux();
    UpdateAxisBrakes();
    if (g_MoveKind == interp::kCodeG2 || g_MoveKind == interp::kCodeG3) {
        SelectArcPlane();
        PlanArcMove();
    } else {
        PlanLinearMove();
    }
    g_DistanceModeOnce = 0;
    const bool generated = g_LevelKind[std::clamp(g_JobLevel, 0, motion::kJobLevelCount - 1)] == motion::kLevelGenerated;
    if (!generated || g_HomingRun != 0) {
        g_ProbeFlagsNext = 0;
        g_SlowLoopsNext = 0;
        g_RecordKindNext = 0;
    }
}

void ResetMoveExecution() {
    g_AutoAuxState = {};
    ResetMoveTransform();
    ResetLinearPlanner();
    ResetJobMode();
}
