// The height axis's adjust period.
#include "ui/core/height_adjust.h"

#include <algorithm>
#include <limits>

#include "app/settings/settings.h"
#include "app/settings/settings_axes.h"
#include "app/state/run_state.h"
#include "motion/shared/controller_access.h"
#include "motion/shared/shared_fields.h"

namespace uicore {

// Converts the adjust velocity into clock ticks per step and publishes the result in the shared
// block. For 600 units a minute, 100 steps per unit and a clock of 1000000, that is 1000 steps a
// second and a period of 1000.
std::uint16_t HeightStepPeriodFor(int axis, float velocityPerMin, std::int32_t tickClock) {
    if (axis < 0 || axis >= app::kMaxAxes) return 0;
    const double stepsPerSecond = static_cast<double>(velocityPerMin) / 60.0 * g_StepsPerUnit[axis];
    // The negated comparisons also catch NaN, and stepsPerSecond is not used as a divisor before
    // this test.
    if (!(velocityPerMin > 0.0f) || !(g_StepsPerUnit[axis] > 0.0f) || tickClock <= 0) return 0;
    const double period = static_cast<double>(tickClock) / stepsPerSecond;
    // The limit comes before the cast, since converting a double too large for the type is
    // undefined.
    return static_cast<std::uint16_t>(std::min(period, static_cast<double>(std::numeric_limits<std::uint16_t>::max())));
}

void SetHeightStepPeriod(int axis) {
    if (g_SharedMemory == nullptr) return;
    const std::int32_t tickClock = Load(g_SharedMemory, shm::TickClock);
    Store(g_SharedMemory, shm::HeightSpeedDivisor, HeightStepPeriodFor(axis, g_HeightAdjust.velocity, tickClock));
}

}  // namespace uicore
