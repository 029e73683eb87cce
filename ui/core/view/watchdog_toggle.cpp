// The watchdog toggle's timing.
#include "ui/core/view/watchdog_toggle.h"

#include "data/state/run_state.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"

namespace uicore {

// Flips the toggle state in the shared block from a worker thread. Run calls Begin first, so the
// first flip comes after a whole half period, and then polls Step with a sleep of 1 ms until
// keepRunning says stop.
void WatchdogToggle::Begin() { m_LastMs = m_Clock.NowMs(); }

bool WatchdogToggle::Step() {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr) return false;
    const std::uint64_t now = m_Clock.NowMs();
    const std::int32_t halfPeriod = Load(block, shm::TogglePeriod);
    // The half period is read afresh each time, so a change takes effect at once. With 100 ms and
    // a last flip at 1000, the next comes at 1101 or later.
    if (static_cast<std::int64_t>(now - m_LastMs) <= halfPeriod) return false;
    // The new state and its request flag are stored under one lock, so they change together for
    // whoever that lock holds off.
    RunUnderInterruptLock([block] {
        Store(block, shm::ToggleState, Load(block, shm::ToggleState) == 0 ? 1 : 0);
        Store(block, shm::ToggleRequest, 1);
    });
    m_LastMs = now;
    return true;
}

void WatchdogToggle::Run(const std::function<bool()>& keepRunning) {
    Begin();
    while (keepRunning()) {
        Step();
        m_Clock.SleepMs(1);
    }
}

bool ToggleThreadWanted() {
    if (g_SharedMemory == nullptr) return false;
    const std::int32_t type = Load(g_SharedMemory, shm::TimerOutputMode);
    return type >= kFirstToggleType && type <= kLastToggleType;
}

}  // namespace uicore
