// ExecuteMove: transform, automatic output, brakes, and the hand-over to a planner.
//
// The brake and automatic outputs switch through the I/O image's output commands
// (output_switch.h).
#include "motion/move_execution.h"

#include <algorithm>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_digitize.h"
#include "interp/motion_codes.h"
#include "motion/arc_planner.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "data/state/job_mode.h"
#include "motion/linear_planner.h"
#include "motion/knife_move.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/output_switch.h"
#include "motion/record_writers.h"
#include "motion/segment_positions.h"
#include "motion/state.h"

// Takes one commanded move from g_MoveTarget to the planner that queues it. TransformTarget first
// works out g_AxisSegmentEnd, which UpdateAxisBrakes then compares with g_AxisPosition to see
// which axes will move, so brakes are dealt with before PlanArcMove or PlanLinearMove runs.
// g_AxisBrakeEngaged carries each brake's state from move to move, and EngageAxisBrakes sets it at
// the end of a job.
AutoAuxState g_AutoAuxState;

namespace {

// SetOutput codes of the brake outputs: on (brake released) and off, with settle dwells.
constexpr int kOutputOnSettle = 2011;
constexpr int kOutputOffSettle = 2012;

// Brakes follow the axes: released (after their delay) on an axis that moves, applied
// on one that stands still.
void UpdateAxisBrakes() {
    if (g_AnyAxisBrake == 0 || g_PreviewMode.load() != 0) return;
    float releaseDelay = 0.0f;
    bool released = false;
    bool switched = false;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        if (g_AxisHasBrake[axis] == 0) continue;
        const bool moves = g_AxisSegmentEnd[axis] != g_AxisPosition[axis];
        // Only a change of state switches an output, so a run of moves along one axis does not
        // switch its brake again.
        if (moves && g_AxisBrakeEngaged[axis] != 0) {
            g_AxisBrakeEngaged[axis] = 0;
            SwitchOutput(g_AxisBrakeOutput[axis], kOutputOnSettle);
            released = true;
            switched = true;
            // Brakes released together share one wait, the longest: delays of 0.2 s and 0.5 s give
            // a single dwell of 0.5 s.
            releaseDelay = std::max(releaseDelay, g_AxisBrakeDelay[axis]);
        } else if (!moves && g_AxisBrakeEngaged[axis] == 0) {
            g_AxisBrakeEngaged[axis] = 1;
            SwitchOutput(g_AxisBrakeOutput[axis], kOutputOffSettle);
            switched = true;
        }
    }
    if (switched) FlushSwitchedOutputs();
    // Queued after the flush and before the planner runs, so the motion does not start against a
    // brake still letting go.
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
    // g_JobLevel is clamped because it indexes g_LevelKind. In a generated level the one-shot
    // record words stay set for the moves that follow, except in a homing run.
    const bool generated = g_LevelKind[std::clamp(g_JobLevel, 0, motion::kJobLevelCount - 1)] == motion::kLevelGenerated;
    if (!generated || g_HomingRun != 0) {
        g_ProbeFlagsNext = 0;
        g_SlowLoopsNext = 0;
        g_RecordKindNext = 0;
    }
}

void EngageAxisBrakes() {
    if (g_AnyAxisBrake == 0 || g_PreviewMode.load() != 0) return;
    bool switched = false;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        if (g_AxisHasBrake[axis] == 0) continue;
        // Set whatever the old flag says: every braked axis gets its output command, and the next
        // move of that axis releases it again.
        g_AxisBrakeEngaged[axis] = 1;
        SwitchOutput(g_AxisBrakeOutput[axis], kOutputOffSettle);
        switched = true;
    }
    if (switched) FlushSwitchedOutputs();
}

void ResetMoveExecution() {
    g_AutoAuxState = {};
    ResetMoveTransform();
    ResetLinearPlanner();
    ResetJobMode();
    ResetKnifeMove();
}
