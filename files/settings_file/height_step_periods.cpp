/*
 * Turns a feed per minute into clock ticks per step, with the calculation kept in AxisStepPeriod
 * and the other functions adding a 16-bit cap, the block's clock and axis, or the store into the
 * block.
 */
#include "files/settings_file/height_step_periods.h"

#include <algorithm>
#include <climits>
#include <limits>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/state/run_state.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"

namespace {
constexpr double kSecondsPerMinute = 60.0;
}  // namespace

int AxisStepPeriod(double tickClock, float feedPerMinute, int axis) {
    // Written as a negated comparison so that a NaN feed is turned away too.
    if (axis < 0 || axis >= app::kMaxAxes || !(feedPerMinute > 0.0f)) return 0;
    const double stepsPerSecond = feedPerMinute / kSecondsPerMinute * g_StepsPerUnit[axis];
    if (!(stepsPerSecond > 0.0)) return 0;
    // At 754.53 steps per unit, a feed of 60 is 754.53 steps a second, and a clock of 1000000
    // gives 1325. The clamp comes before the cast because converting a double beyond int's range
    // is undefined.
    return static_cast<int>(std::clamp(tickClock / stepsPerSecond, 0.0, double{INT_MAX}));
}

std::uint16_t HeldStepPeriod(double tickClock, float feedPerMinute, int axis) {
    const int period = AxisStepPeriod(tickClock, feedPerMinute, axis);
    // A period of 70000 becomes 65535; the bare cast would wrap it to 4464, a far faster step
    // rate.
    return static_cast<std::uint16_t>(std::min(period, int{std::numeric_limits<std::uint16_t>::max()}));
}

int HeightFeedStepPeriod(const AppDriverSharedMemory* block, float feed) {
    if (block == nullptr) return 0;
    return AxisStepPeriod(Load(block, shm::TickClock), feed, Load(block, shm::HeightAxis));
}

void SetHeightAdjustPeriod(int axis) {
    if (g_SharedMemory == nullptr) return;
    const double tickClock = Load(g_SharedMemory, shm::TickClock);
    Store(g_SharedMemory, shm::HeightSpeedDivisor, HeldStepPeriod(tickClock, g_HeightAdjust.velocity, axis));
}
