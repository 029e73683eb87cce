// One loop's hold on the height move.
#include "devices/height_jog.h"

#include <algorithm>

#include "data/settings/settings.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"

namespace {

// Sends one loop's height moves through JogLimitTarget and remembers in each HeightJog whether it
// has one running. Drive and MoveTo raise that flag, and both turn into Stop without a height
// axis. Stop does nothing unless the flag is up.
constexpr float kUnset = 1e8f;

}  // namespace

bool HaveHeightAxis() {
    if (g_SharedMemory == nullptr) return false;
    const int axis = Load(g_SharedMemory, shm::HeightAxis);
    return axis >= 0 && axis < std::min(GetAxisCount(), app::kMaxAxes);
}

void StoreHeightStepPeriod(int periodTicks) {
    if (g_SharedMemory == nullptr) return;
    // Clamped before the narrowing to 16 bits: 70000 ticks is held at 65535, where a bare cast
    // would wrap to 4464, a far shorter period.
    const auto held = static_cast<std::uint16_t>(std::clamp(periodTicks, 0, devices::kMaxHeightStepPeriod));
    LockedStore(g_SharedMemory, shm::HeightSpeedDivisor, held);
}

void HeightJog::Stop() {
    if (!running_) return;
    running_ = false;
    int direction = 0;
    JogLimitTarget(direction, kUnset);
}

void HeightJog::Drive(int direction) {
    if (direction == 0 || !HaveHeightAxis()) {
        Stop();
        return;
    }
    running_ = true;
    JogLimitTarget(direction, kUnset);
}

void HeightJog::MoveTo(float target) {
    if (!HaveHeightAxis()) {
        Stop();
        return;
    }
    running_ = true;
    int direction = 0;
    JogLimitTarget(direction, target);
}
