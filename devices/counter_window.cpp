// Message 14 and its two counts, one loop at a time.
#include "devices/counter_window.h"

#include "data/state/run_state.h"
#include "motion/cardlink/card_link.h"
#include "data/shared/shared_fields.h"
#include "platform/interrupt_lock.h"

// Sends the card's counter message and copies the two resulting counts while holding
// g_CounterWindowLock, so a second caller waits until the first has its pair.
std::mutex g_CounterWindowLock;

std::optional<CounterWindow> ReadCounterWindow() {
    std::lock_guard guard(g_CounterWindowLock);
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr || g_DriverLink.ReadFrequencyCounters() == 0) return std::nullopt;
    // Both counts are loaded within one hold of the interrupt lock.
    return RunUnderInterruptLock([block] {
        return CounterWindow{Load(block, shm::FreqCount0), Load(block, shm::FreqCount1)};
    });
}
