// The soft limits and boundaries of the first six axes: their values and their setters.
//
// Values are machine units (boundaries relative to the work offset); 1e8 = none. The
// step tables, the checks and the jog limit that use them come with the soft-limit
// checks; until then a setter stores its values and nothing more.
#pragma once

namespace motion {
constexpr int kLimitAxes = 6;
}  // namespace motion

extern float g_SoftLimitLow[motion::kLimitAxes];
extern float g_SoftLimitHigh[motion::kLimitAxes];
extern float g_BoundaryLow[motion::kLimitAxes];
extern float g_BoundaryHigh[motion::kLimitAxes];
extern float g_BoundaryLowSaved[motion::kLimitAxes];
extern float g_BoundaryHighSaved[motion::kLimitAxes];

// Stores six values, axis slots 0-5.
void SetSoftLimitLow(const float (&values)[motion::kLimitAxes]);
void SetSoftLimitHigh(const float (&values)[motion::kLimitAxes]);
// The same for the boundaries; with alsoSaved non-zero the saved copy takes them too.
void SetBoundaryLow(int alsoSaved, const float (&values)[motion::kLimitAxes]);
void SetBoundaryHigh(int alsoSaved, const float (&values)[motion::kLimitAxes]);

// Rebuilds the step tables of the limits and boundaries from the values above, the
// steps per unit and the work offsets; due after any change of them. The step tables
// come with the soft-limit checks; until then there is nothing to rebuild.
void RecomputeStepLimits();

// Puts every value above back to zero.
void ResetSoftLimits();
