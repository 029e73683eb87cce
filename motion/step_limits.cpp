// The step tables of the soft limits and boundaries: what the checks compare step
// positions with.
#include <cstdint>

#include "data/settings/settings.h"
#include "data/settings/settings_runtime.h"
#include "motion/soft_limits.h"
#include "motion/step_count.h"

// Turns the soft limits and the boundaries from units into card steps, so that position checks can
// compare whole step counts. RecomputeStepLimits refills all four tables in one pass from the
// settings and the current work offsets. Nothing here notices a change, so code that alters a work
// offset has to call it afterwards or the boundary tables keep describing the old offset.
std::int32_t g_SoftLimitLowSteps[motion::kLimitAxes];
std::int32_t g_SoftLimitHighSteps[motion::kLimitAxes];
std::int32_t g_BoundaryLowSteps[motion::kLimitAxes];
std::int32_t g_BoundaryHighSteps[motion::kLimitAxes];

namespace {

// The unset marker is tested before any arithmetic, since adding an offset or scaling would hide
// it.
std::int32_t LowSteps(float value, float offset, float stepsPerUnit) {
    if (value == app::kUnsetFloat) return motion::kNoLowLimitSteps;
    return motion::TruncateSteps(stepsPerUnit * (value + offset));
}

std::int32_t HighSteps(float value, float offset, float stepsPerUnit) {
    if (value == app::kUnsetFloat) return motion::kNoHighLimitSteps;
    return motion::TruncateSteps(stepsPerUnit * (value + offset));
}

}  // namespace

void RecomputeStepLimits() {
    for (int axis = 0; axis < motion::kLimitAxes; ++axis) {
        const float perUnit = g_StepsPerUnit[axis];
        g_SoftLimitLowSteps[axis] = LowSteps(g_SoftLimitLow[axis], 0.0f, perUnit);
        g_SoftLimitHighSteps[axis] = HighSteps(g_SoftLimitHigh[axis], 0.0f, perUnit);
        // Boundaries move with the work offset, while the soft limits above take 0. A boundary of
        // 100 with offset 5 at 200 steps per unit gives 21000.
        g_BoundaryLowSteps[axis] = LowSteps(g_BoundaryLow[axis], g_WorkOffset[axis], perUnit);
        g_BoundaryHighSteps[axis] = HighSteps(g_BoundaryHigh[axis], g_WorkOffset[axis], perUnit);
    }
}
