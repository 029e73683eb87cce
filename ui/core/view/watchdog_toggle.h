// The watchdog toggle (WATCH= types 4 to 7): a worker flips the block's toggle state
// every half period and raises its changed flag; the engine drives the output from it.
#pragma once

#include <cstdint>
#include <functional>

#include "ui/core/view/worker_clock.h"

namespace uicore {

// WATCH= types whose output this thread toggles.
inline constexpr int kFirstToggleType = 4;
inline constexpr int kLastToggleType = 7;

class WatchdogToggle {
public:
    explicit WatchdogToggle(WorkerClock& clock) : m_Clock(clock) {}

    // Takes the current time as the last toggle.
    void Begin();
    // Flips the state when more than the half period (the block's TogglePeriod, in ms)
    // has passed since the last toggle; true when it flipped.
    bool Step();
    // The thread's body: Begin, then a Step every millisecond.
    void Run(const std::function<bool()>& keepRunning);

private:
    WorkerClock& m_Clock;
    std::uint64_t m_LastMs = 0;
};

// Whether the block's WATCH= type asks for the toggle thread.
bool ToggleThreadWanted();

}  // namespace uicore
