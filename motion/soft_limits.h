// The soft limits and boundaries of the first six axes: their values, the step tables
// derived from them, the two switches, and the checks the planners, jogs and probing use.
//
// Values are machine units (boundaries relative to the work offset); 1e8 = none. Job
// thread, or the user-interface thread while settings are read and no job runs.
#pragma once

#include <cstdint>

namespace motion {
constexpr int kLimitAxes = 6;
// Step limits of a fence that is not set: it never trips.
constexpr std::int32_t kNoLowLimitSteps = -2147483647;
constexpr std::int32_t kNoHighLimitSteps = 2147483647;
// CheckSoftLimits codes: 2 × axis + these.
constexpr int kSoftLowCode = 1;
constexpr int kSoftHighCode = 2;
constexpr int kBoundaryLowCode = 21;
constexpr int kBoundaryHighCode = 22;
// Codes from here on are boundary hits.
constexpr int kFirstBoundaryCode = 20;
// DistanceToLimit kinds.
constexpr int kLimitKindNone = 0;
constexpr int kLimitKindSoft = 1;
constexpr int kLimitKindBoundary = 2;
}  // namespace motion

extern float g_SoftLimitLow[motion::kLimitAxes];
extern float g_SoftLimitHigh[motion::kLimitAxes];
extern float g_BoundaryLow[motion::kLimitAxes];
extern float g_BoundaryHigh[motion::kLimitAxes];
extern float g_BoundaryLowSaved[motion::kLimitAxes];
extern float g_BoundaryHighSaved[motion::kLimitAxes];
// The same four in steps; boundaries include the work offset.
extern std::int32_t g_SoftLimitLowSteps[motion::kLimitAxes];
extern std::int32_t g_SoftLimitHighSteps[motion::kLimitAxes];
extern std::int32_t g_BoundaryLowSteps[motion::kLimitAxes];
extern std::int32_t g_BoundaryHighSteps[motion::kLimitAxes];
// The two switches, always set together.
extern int g_SoftLimitsOn;
extern int g_BoundariesOn;

// Stores six values, axis slots 0-5, then RecomputeStepLimits.
void SetSoftLimitLow(const float (&values)[motion::kLimitAxes]);
void SetSoftLimitHigh(const float (&values)[motion::kLimitAxes]);
// The same for the boundaries; with alsoSaved non-zero the saved copy takes them too.
void SetBoundaryLow(int alsoSaved, const float (&values)[motion::kLimitAxes]);
void SetBoundaryHigh(int alsoSaved, const float (&values)[motion::kLimitAxes]);

// Rebuilds the step tables from the values above, the steps per unit and the work
// offsets; due after any change of them. A fence beyond the step range is held at it.
void RecomputeStepLimits();

// Both switches take `on` (0 or 1); enabled when both are on.
void EnableSoftLimits(int on);
bool SoftLimitsEnabled();

// 0 when the move from g_AxisPosition to g_AxisSegmentEnd stays inside (or does not go
// further out of) every fence; else 2 × axis + 1 / 2 (soft low / high) or + 21 / 22
// (boundary low / high) of the last hit, `side` -1 low or +1 high. Axes with steps in
// g_StepDelta only.
int CheckSoftLimits(int& axis, int& side);
// The same test for one axis moving from `start` to `end` (machine units): 0 or the code
// of its last hit (a boundary after a soft limit), `side` set with it.
int CheckAxisFences(int axis, float start, float end, int& side);

// With the vertical-clamp option: pulls the vertical axes' end steps (and end) back to
// the fences.
void ClampVerticalToLimits();

// The nearest fence of the axis in program coordinates toward low (direction <= 0) or
// high; ±1e8 and kind 0 when none applies.
float DistanceToLimit(int axis, int direction, int& kind);

// The height axis's target in steps (from `target` in program units, or 1000 units out
// in `direction` when target is 1e8) limited by the fences; writes HeightTarget and its
// valid word and returns valid. `direction` becomes the way the axis moves.
int JogLimitTarget(int& direction, float target);

// Puts every value above back to zero.
void ResetSoftLimits();
