// DebounceInputs over the I/O image's per-input counters.
#include "machine/input_debounce.h"

#include <algorithm>
#include <cstdint>

#include "motion/cardlink/card_link.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/interrupt_lock.h"

namespace {

// Filters each raw input through an up/down counter kept in the shared block. DebounceInputs
// fetches fresh port data first, then steps all counters under one interrupt lock, so code holding
// that lock sees a whole poll.
constexpr int kInputCount = 64;
constexpr int kPortCount = 16;

void DebounceInput(AppDriverSharedMemory* block, int j) {
    const int port = Load(block, shm::InputPort, j);
    if (port < 0 || port >= kPortCount) return;
    const auto raw = static_cast<std::uint32_t>(Load(block, shm::RawInputPort, port));
    // The idle pattern inverts the input: with bit 4 and idle pattern 4, a raw 4 gives 0
    // (inactive) and a raw 0 gives 4 (active).
    const bool active = ((raw & Load(block, shm::InputBit, j)) ^ Load(block, shm::InputIdlePattern, j)) != 0;
    // An input the settings never gave a limit takes the settings' default of one poll.
    const std::uint32_t limit = std::max<std::uint32_t>(Load(block, shm::DebounceLimit, j), 1);
    std::uint32_t counter = Load(block, shm::DebounceCounter, j);
    if (active) {
        if (counter >= limit) return;
        Store(block, shm::DebounceCounter, j, ++counter);
        // With limit 3 the third active poll sets the state; one inactive poll then drops the
        // counter to 2 and the state stays 1 until it reaches 0.
        if (counter == limit) {
            Store(block, shm::InputState, j, 1);
            Store(block, shm::InputStateKnown, j, 1);
        }
        return;
    }
    if (counter > 0) {
        Store(block, shm::DebounceCounter, j, --counter);
        if (counter != 0) return;
        Store(block, shm::InputState, j, 0);
    }
    // Reached only with the counter at 0, so an input inactive from the start becomes known on its
    // first poll.
    Store(block, shm::InputStateKnown, j, 1);
}

}  // namespace

void DebounceInputs() {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr) return;
    g_DriverLink.ReadInputs();
    const int inputs = std::min<int>(Load(block, shm::InputCount), kInputCount);
    RunUnderInterruptLock([&] {
        for (int j = 0; j < inputs; ++j) DebounceInput(block, j);
    });
}
