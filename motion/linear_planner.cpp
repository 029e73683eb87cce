// PlanLinearMove: limits, step rates, pieces and the records of one straight move.
#include "motion/linear_planner.h"
#include "motion/file_restart.h"
#include "motion/job_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "data/state/machine_busy.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "interp/motion_codes.h"
#include "interp/state.h"
#include "data/state/axis_positions.h"
#include "motion/compensation_maps.h"
#include "motion/display/display_queue.h"
#include "motion/feed_rate.h"
#include "motion/knife_move.h"
#include "motion/look_ahead.h"
#include "motion/maps/map_application.h"
#include "motion/move_segment.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/path_recording.h"
#include "motion/planner_mode.h"
#include "motion/record_writers.h"
#include "motion/segment_positions.h"
#include "motion/soft_limits.h"
#include "motion/state.h"
#include "motion/step_count.h"

int g_AxisMoveSpeedUnscaled[app::kMaxAxes];
float g_KindDistance[motion::kAxisKindCount];
RotaryFeedSettings g_RotaryFeed;

namespace {

constexpr int kMoveKindMachineRapid = 53;  // G53
constexpr float kRoundUpPieces = 0.9999f;
constexpr std::int64_t kMaxSteps = 2147483647;

int AxisCount() { return std::clamp(GetAxisCount(), 0, app::kMaxAxes); }

bool Rapid() { return g_MoveKind == interp::kCodeG0 || g_MoveKind == kMoveKindMachineRapid; }

int KindOf(int axis) { return std::clamp<int>(g_AxisKinds[axis], 0, motion::kAxisKindCount - 1); }

// Steps of the piece, the distances by kind; returns the leading axis (most steps, the
// lowest slot on a tie), or -1 when nothing steps.
int DeriveSteps() {
    int lead = -1;
    int leadSteps = 0;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        const std::int64_t delta = std::int64_t{g_SegmentEndSteps[axis]} - g_SegmentStartSteps[axis];
        g_StepDelta[axis] = static_cast<int>(std::clamp<std::int64_t>(delta, -kMaxSteps, kMaxSteps));
        float& distance = g_KindDistance[KindOf(axis)];
        distance = std::max(distance, std::fabs(g_AxisSegmentEnd[axis] - g_AxisPosition[axis]));
        if (std::abs(g_StepDelta[axis]) > leadSteps) {
            leadSteps = std::abs(g_StepDelta[axis]);
            lead = axis;
        }
    }
    return lead;
}

void AdvanceToEnd() {
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        g_SegmentStartSteps[axis] = g_SegmentEndSteps[axis];
        g_AxisPosition[axis] = g_AxisSegmentEnd[axis];
        g_UnrotatedPosition[axis] = g_UnrotatedTarget[axis];
    }
}

// False, with the error set and the end put back on the start, when a fence is hit.
bool WithinLimits() {
    if (!FenceChecksApply()) return true;
    int axis = 0;
    int side = 0;
    const int code = CheckSoftLimits(axis, side);
    if (code == 0) return true;
    ReportFenceHit(code, axis, side);
    for (int a = 0; a < app::kMaxAxes; ++a) {
        g_AxisSegmentEnd[a] = g_AxisPosition[a];
        g_SegmentEndSteps[a] = g_SegmentStartSteps[a];
    }
    return false;
}

// G95: rotary axes turn at the surface feed for the radius the radius slot stands at.
void ApplySurfaceFeed() {
    if (g_RotaryFeed.on == 0) return;
    const int slot = std::clamp(g_RotaryFeed.radiusSlot, 0, app::kMaxAxes - 1);
    float diameter = std::fabs(2.0f * (g_AxisPosition[slot] - g_LocalOffset[slot] - g_WorkOffset[slot]));
    if (diameter == 0.0f) diameter = 0.001f;
    const float feed = g_RotaryFeed.feed / (diameter * std::numbers::pi_v<float> / 360.0f);
    if (!(feed > 0.0f)) return;
    char mask[motion::kFeedMaskLength + 1] = "        ";
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        if (g_AxisKinds[axis] == app::kAxisKindRotary) mask[axis] = '1';
    }
    SetFeedRate(mask, feed, motion::kFeedNormal);
}

int PiecesFor(float length, float splitLength) {
    if (!(splitLength > 0.0f)) return 1;
    return std::max(1, static_cast<int>(length / splitLength + kRoundUpPieces));
}

bool AnyMoves(std::initializer_list<int> axes) {
    for (int axis : axes) {
        if (axis >= 0 && axis < app::kMaxAxes && g_StepDelta[axis] != 0) return true;
    }
    return false;
}

// Pieces a compensation map asks for: one correction per split length of travel.
int PieceCount(float length) {
    const bool jog = g_JogContinuous.load() != 0;
    int pieces = 1;
    if ((!Rapid() || g_AxisMap.splitRapids != 0) && !jog) {
        for (int axis = 0; axis < app::kMaxAxes; ++axis) {
            if (g_AxisMap.axisInEffect[axis] != 0 && g_StepDelta[axis] != 0) {
                pieces = std::max(pieces, PiecesFor(length, g_AxisMap.splitLength));
            }
        }
    }
    if (Rapid() || jog || !(length > 0.0f)) return pieces;
    const MapArea& surface = g_SurfaceMap.area;
    const MapArea& grid = g_GridMap.area;
    if (surface.inEffect != 0 && AnyMoves({surface.axisA, surface.axisB, surface.axisC})) {
        pieces = std::max(pieces, PiecesFor(length, surface.i));
    } else if (grid.inEffect != 0 && AnyMoves({grid.axisA, grid.axisB})) {
        pieces = std::max(pieces, PiecesFor(length, grid.i));
    }
    return pieces;
}

// Per-axis step rates that put the leading axis at its feed and the others in step with
// it, then scaled down together until no axis runs above its own ceiling.
void SetStepRates(int lead, float length) {
    const double leadFeed = g_AxisFeedRate[lead];
    const double leadSteps = std::abs(g_StepDelta[lead]);
    const double leadPerUnit = g_StepsPerUnit[lead];
    const bool leadRotary = g_AxisKinds[lead] >= app::kAxisKindRotary;
    double scale = 1.0;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        const double steps = std::abs(g_StepDelta[axis]);
        // An axis that moves less than a step still has its share of the path's speed,
        // which the junction needs to see the path's real direction.
        const bool belowAStep = steps == 0.0 && g_AxisSegmentEnd[axis] != g_AxisPosition[axis];
        double rate = 0.0;
        if (steps == 0.0 && !belowAStep) {
            rate = 0.0;
        } else if (leadRotary || length == 0.0f) {
            rate = steps / leadSteps * leadFeed;
        } else if (length * leadFeed == 0.0 || g_AxisKinds[axis] == app::kAxisKindRotary || g_VectorScaleMode != 0) {
            rate = steps / (length * leadPerUnit) * leadFeed;
        } else {
            rate = g_KindDistance[KindOf(axis)] / length * (leadFeed / leadPerUnit * 60.0 * g_StepsPerUnit[axis] / 60.0);
        }
        g_AxisMoveSpeed[axis] = g_AxisMoveSpeedUnscaled[axis] = static_cast<int>(rate);
        if (g_AxisMoveSpeed[axis] > g_AxisFeedRate[axis]) {
            scale = std::min(scale, static_cast<double>(g_AxisFeedRate[axis]) / g_AxisMoveSpeed[axis]);
        }
    }
    if (scale >= 1.0) return;
    for (int& rate : g_AxisMoveSpeed) rate = static_cast<int>(rate * scale);
}

// A compensation shift can make an axis lead that has no rate of its own: it takes the
// rate of the fastest moving axis, in proportion to its steps.
void RateForShiftedLead(int lead) {
    if (lead < 0 || g_AxisMoveSpeed[lead] != 0) return;
    int fastest = -1;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        if (g_StepDelta[axis] != 0 && (fastest < 0 || g_AxisMoveSpeed[axis] > g_AxisMoveSpeed[fastest])) fastest = axis;
    }
    if (fastest < 0 || g_AxisMoveSpeed[fastest] == 0) return;
    g_AxisMoveSpeed[lead] = static_cast<int>(static_cast<double>(std::abs(g_StepDelta[lead])) /
                                             std::abs(g_StepDelta[fastest]) * g_AxisMoveSpeed[fastest]);
}

// `wholeLead`: the leading axis DeriveSteps found for the whole move, which a single
// piece keeps (its steps and distances are the whole move's).
void QueuePieces(int pieces, int wholeLead) {
    float start[app::kMaxAxes];
    float end[app::kMaxAxes];
    std::copy(g_AxisPosition, g_AxisPosition + app::kMaxAxes, start);
    std::copy(g_AxisSegmentEnd, g_AxisSegmentEnd + app::kMaxAxes, end);
    int queued = 0;
    // The knife's wrap applies once, where the whole move ends.
    const int knifeWrap = g_KnifeWrap;
    for (int k = 1; k <= pieces; ++k) {
        g_KnifeWrap = k == pieces ? knifeWrap : 0;
        for (int axis = 0; axis < app::kMaxAxes; ++axis) {
            g_AxisSegmentEnd[axis] =
                k == pieces ? end[axis] : start[axis] + static_cast<float>(k) / pieces * (end[axis] - start[axis]);
        }
        // A single piece ends where PlanLinearMove already found the steps.
        if (pieces > 1) {
            CompensateSegmentEnd();
            ClampVerticalToLimits();
        }
        const int lead = pieces > 1 ? DeriveSteps() : wholeLead;
        if (lead >= 0) {
            RateForShiftedLead(lead);
            const int mode = g_PlannerMode;
            if (queued > 0) g_PlannerMode = motion::kPlannerNoJunctionLimit;
            CornerSpeedFactor();
            QueueLinearMove(DisplayWritePosition());
            g_PlannerMode = mode;
            ++queued;
            if (g_CornerMode3 != 0) {
                g_PlannerMode = motion::kPlannerNoJunctionLimit;
                g_CornerMode3 = 0;
            }
        }
        AdvanceToEnd();
    }
}

}  // namespace

bool FenceChecksApply() {
    // A restart's View pass stops at a fence as the run it stands for would.
    const bool previewChecked = g_PreviewMode.load() == 0 || g_RestartLine != 0 || g_SoftLimitInPreview != 0;
    return previewChecked && g_RecordKindNext == 0 && g_HomingRun == 0 && g_SoftLimitMode != 0;
}

void ReportFenceHit(int code, int axis, int side) {
    g_LineError = code < motion::kFirstBoundaryCode ? motion::kErrorSoftLimit : motion::kErrorBoundary;
    std::snprintf(g_LineErrorText, sizeof g_LineErrorText, side > 0 ? "[%c+]" : "[%c-]", g_AxisLetters[axis]);
}

void CompensateSegmentEnd() {
    const int count = AxisCount();
    ApplyCompensationMaps(g_AxisSegmentEnd, g_StepsPerUnit, g_SegmentEndSteps);
    for (int axis = count; axis < app::kMaxAxes; ++axis) g_SegmentEndSteps[axis] = g_SegmentStartSteps[axis];
}

PathRecordingHooks g_PathRecordingHooks;

void PlanLinearMove() {
    if (g_PreviewMode.load() != 0) RecordMoveExtents();
    if (g_PathRecordingHooks.recordSegment) g_PathRecordingHooks.recordSegment();
    std::fill(std::begin(g_KindDistance), std::end(g_KindDistance), 0.0f);
    CompensateSegmentEnd();
    ClampVerticalToLimits();
    const int lead = DeriveSteps();
    if (lead < 0) {
        AdvanceToEnd();
        return;
    }
    if (!WithinLimits()) return;
    ApplyCurveFeed();
    ApplySurfaceFeed();
    if (g_PreviewMode.load() != 0) {
        std::copy(g_AxisSegmentEnd, g_AxisSegmentEnd + app::kMaxAxes, g_AxisPosition);
        return;
    }
    const float d1 = g_KindDistance[app::kAxisKindFirstLinear];
    const float d2 = g_KindDistance[app::kAxisKindSecondLinear];
    const float d3 = g_KindDistance[app::kAxisKindVertical];
    const float length = std::sqrt(d1 * d1 + d2 * d2 + d3 * d3);
    const int pieces = PieceCount(length);
    SetStepRates(lead, length);
    QueuePieces(pieces, lead);
}

void ResetLinearPlanner() {
    std::fill(std::begin(g_AxisMoveSpeedUnscaled), std::end(g_AxisMoveSpeedUnscaled), 0);
    std::fill(std::begin(g_KindDistance), std::end(g_KindDistance), 0.0f);
    g_RotaryFeed = {};
    g_CornerGain = 0.0f;
    ResetCornerHistory();
}
