// The automatic aux output: on for cutting moves, off for rapids, with its switching
// delays and a dwell at sharp corners while it stays on.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_outputs.h"
#include "interp/motion_codes.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "data/state/job_mode.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/output_switch.h"
#include "motion/record_writers.h"
#include "motion/segment_positions.h"
#include "motion/state.h"

namespace {

// Decides ahead of a move whether the automatic output should be on, and queues the switch and its
// delay before that move. UpdateAutoAux reads the pending move from g_MoveKind, g_AxisPosition and
// g_AxisSegmentEnd, so these must be set when it runs. The decision is kept in g_AutoAuxState,
// which lets the next call tell a change from a continuation and measure the corner between two
// moves. SwitchAutoAuxOffAtEnd sends the closing off without consulting that state.
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
// SetOutput codes: on and off with the settle dwells, and on and off at once.
constexpr int kOutputOnSettle = 2011;
constexpr int kOutputOffSettle = 2012;
constexpr int kOutputOnNow = 2013;
constexpr int kOutputOffNow = 2014;

bool FileJob() { return g_JobMode == motion::kJobFile; }

bool AutoAuxApplies() {
    return g_PreviewMode.load() == 0 && g_AutoAux.enabled == 1 && (g_AutoAux.fileJobsOnly == 0 || FileJob());
}

bool GeneratedLevel() {
    // The clamp keeps a level outside 0 to kJobLevelCount - 1 from indexing past the table.
    return g_LevelKind[std::clamp(g_JobLevel, 0, motion::kJobLevelCount - 1)] == motion::kLevelGenerated;
}

bool AnyOfKindsMoves(int kindA, int kindB) {
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        const int kind = g_AxisKinds[axis];
        if ((kind == kindA || kind == kindB) && g_AxisSegmentEnd[axis] != g_AxisPosition[axis]) return true;
    }
    return false;
}

int WantedState() {
    const bool xy = AnyOfKindsMoves(app::kAxisKindFirstLinear, app::kAxisKindSecondLinear);
    const bool zr = AnyOfKindsMoves(app::kAxisKindVertical, app::kAxisKindRotary);
    const int kind = g_MoveKind;
    if (kind == interp::kCodeG2 || kind == interp::kCodeG3) return 1;
    // A G1 that moves no axis of these kinds still counts as cutting. One that moves vertical or
    // rotary axes alone depends on verticalMoves; with that at 0 it falls through and can still be
    // on as a jog.
    if (kind == interp::kCodeG1 && (xy || (zr && g_AutoAux.verticalMoves != 0) || (!xy && !zr))) return 1;
    if (IsCannedCycleCode(kind) && zr && !xy) return 1;
    return g_AutoAux.whileJogging != 0 && g_JogInProgress != 0 && (xy || zr) ? 1 : 0;
}

// Direction of the move in the XY plane, degrees 0..360.
float MoveAngle() {
    const double dx = static_cast<double>(g_AxisSegmentEnd[0]) - g_AxisPosition[0];
    const double dy = static_cast<double>(g_AxisSegmentEnd[1]) - g_AxisPosition[1];
    double angle = std::atan2(dy, dx) * kDegreesPerRadian;
    // atan2 gives -180 to 180, so a move straight toward negative Y comes out as -90 and is
    // returned as 270.
    if (angle < 0.0) angle += 360.0;
    return static_cast<float>(angle);
}

// The turn is measured the short way round: 359° to 1° is a turn of 2°.
void CornerDwell(int wasOn, int isOn) {
    if (g_AutoAux.cornerAngle == 0.0f || g_AutoAux.cornerDwell == 0.0f) return;
    const float angle = MoveAngle();
    int sign = 0;
    const float turn = std::fabs(AngleDifference(g_AutoAuxState.lastAngle, angle, sign));
    // With both states on, the caller switches nothing, so this dwell does not add to an on or off
    // delay.
    if (wasOn != 0 && isOn != 0 && FileJob() && !GeneratedLevel() && turn >= g_AutoAux.cornerAngle) {
        QueueDwellSeconds(g_AutoAux.cornerDwell);
    }
    g_AutoAuxState.lastAngle = angle;
}

}  // namespace

void UpdateAutoAux() {
    if (!AutoAuxApplies()) return;
    const int wasOn = g_AutoAuxState.current;
    const int isOn = WantedState();
    CornerDwell(wasOn, isOn);
    g_AutoAuxState.previous = wasOn;
    g_AutoAuxState.current = isOn;
    if (wasOn == isOn) return;
    if (g_AutoAux.immediate != 0) {
        SwitchOutput(g_AutoAux.output, isOn != 0 ? kOutputOnNow : kOutputOffNow);
        FlushSwitchedOutputs();
        return;
    }
    SwitchOutput(g_AutoAux.output, isOn != 0 ? kOutputOnSettle : kOutputOffSettle);
    FlushSwitchedOutputs();
    // Queued after the switch, so the delay is spent with the output in its new state and before
    // the move itself.
    QueueDwellSeconds(isOn != 0 ? g_AutoAux.onDelay : g_AutoAux.offDelay);
}

void SwitchAutoAuxOffAtEnd() {
    if (!AutoAuxApplies()) return;
    SwitchOutput(g_AutoAux.output, kOutputOffSettle);
    FlushSwitchedOutputs();
}
