// The linear move planner: from the move ExecuteMove prepared to move records. Limits,
// step rates from the per-axis feeds, the split where a compensation map wants
// intermediate corrections, the corner speed factor of each piece; and the planner's
// position brought back in line with the card after a stop.
//
// Job thread only (or the user-interface thread for typed commands while no job runs).
#pragma once

#include "data/settings/settings.h"

namespace motion {
constexpr int kErrorSoftLimit = 8;
constexpr int kErrorBoundary = 21;
constexpr int kAxisKindCount = 5;
constexpr int kCornerGroupCount = 4;
constexpr int kCornerGroupSlots = 3;
}  // namespace motion

// Step rates of the piece before the feed ceilings scaled them, steps per second.
extern int g_AxisMoveSpeedUnscaled[app::kMaxAxes];
// Largest |end - position| of the move per axis kind (0 none, 1-2 linear, 3 vertical,
// 4 rotary), machine units.
extern float g_KindDistance[motion::kAxisKindCount];

// Where the path turned: per group three axis slots (X, Y, Z of the corner test) and the
// last and one-before-last ends of them.
struct CornerGroup {
    int enabled;
    int slots[motion::kCornerGroupSlots];
    float last[motion::kCornerGroupSlots];
    float beforeLast[motion::kCornerGroupSlots];
};
extern CornerGroup g_CornerGroups[motion::kCornerGroupCount];
extern int g_CornerHistoryValid;
// G09 corner gain; 0 = linear mode between g_CornerLow and g_CornerHigh.
extern float g_CornerGain;

// G95 surface feed of rotary axes: on, the slot whose program coordinate is the radius,
// the surface feed in units per minute.
struct RotaryFeedSettings {
    int on;
    int radiusSlot;
    float feed;
};
extern RotaryFeedSettings g_RotaryFeed;

// Plans the move from g_AxisPosition to g_AxisSegmentEnd. A limit hit sets g_LineError 8
// or 21 and g_LineErrorText "[X+]" / "[X-]", leaves the position and queues nothing.
void PlanLinearMove();
// Whether the planners check moves against the fences now (SOFTLIM= on, not a homing run
// or a move to the switches, and a normal run or a preview that checks them).
bool FenceChecksApply();
// A CheckSoftLimits hit as the line's error: 8 or 21 with "[X+]" or "[X-]".
void ReportFenceHit(int code, int axis, int side);
// g_CornerFactor for the piece about to be queued.
void CornerSpeedFactor();
// History invalid; every group's last end the current position of its slots.
void ResetCornerHistory();
// After a stop: the planner's step and unit positions from the card's step positions.
void ResyncPositions();

// The move's end in card steps (g_SegmentEndSteps) from g_AxisSegmentEnd, with the
// compensation maps in effect added; axes above the axis count keep their start steps.
void CompensateSegmentEnd();

// Puts every value above back to its start-up value.
void ResetLinearPlanner();
