/*
 * Rebuilds the low and high limit masks in force from each motor's configured masks, for all axes
 * under one hold of the interrupt lock.
 */
#include "machine/configured_limits.h"

#include <algorithm>
#include <cstdint>

#include "data/settings/settings.h"
#include "data/state/machine_busy.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

void RestoreConfiguredLimitMasks() {
    AppDriverSharedMemory* b = g_SharedMemory;
    if (b == nullptr) return;
    const int axes = std::clamp(GetAxisCount(), 0, app::kMaxAxes);
    RunUnderInterruptLock([&] {
        for (int axis = 0; axis < axes; ++axis) {
            std::int32_t low = Load(b, shm::Motor1LowLimitMask, axis);
            std::int32_t high = Load(b, shm::Motor1HighLimitMask, axis);
            // The second motor's bits are ORed in only when both settings are on, so low masks 1
            // and 4 give 5 and either motor's switch counts.
            if (Load(b, shm::AxisDualMotor, axis) != 0 && Load(b, shm::AxisSeparateLimits, axis) != 0) {
                low |= Load(b, shm::Motor2LowLimitMask, axis);
                high |= Load(b, shm::Motor2HighLimitMask, axis);
            }
            Store(b, shm::LowLimitMaskBase, axis, low);
            Store(b, shm::HighLimitMaskBase, axis, high);
        }
    });
}
