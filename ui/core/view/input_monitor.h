// The machine input monitor: every millisecond it debounces the card's inputs, ends input
// waits, runs the input actions, turns the signal inputs into events for the view, and
// works the height-adjust and feed-override inputs.
//
// It reports to the view by posting UM_INPUT_EVENT (wParam 0, lParam an event below), at
// most one at a time: it sets g_InputEventPending when it posts and does nothing until
// the view's handler has cleared it. Monitor thread; the view clears the flag.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "ui/core/view/worker_clock.h"

namespace uicore {

// UM_INPUT_EVENT's lParam.
enum InputEvent : int {
    kInputWaitMet = 0,
    kInputPause = 1,
    kInputContinue = 2,
    kInputRunL201 = 3,
    kInputRunL202 = 4,
    kInputStart = 5,
    kInputCancelWait = 6,
    kInputStopPaused = 7,
};

// How long the monitor stays silent after the replay first found nothing pending.
inline constexpr int kInputMonitorSettleMs = 3000;

extern std::atomic<int> g_InputEventPending;

class InputMonitor {
public:
    explicit InputMonitor(WorkerClock& clock) : m_Clock(clock) {}

    // Waits, a second at a time, for start-up phase 2, then three seconds more, and moves
    // the phase to 3. False when keepRunning() dropped first.
    bool WaitForStartup(const std::function<bool()>& keepRunning);
    // One pass; nothing while an event is pending.
    void Pass();
    // The thread's body: the start-up wait, then a pass every millisecond.
    void Run(const std::function<bool()>& keepRunning);

private:
    void Post(int event);
    void AdjustHeightByInputs();
    void OverrideByInputs();

    WorkerClock& m_Clock;
    std::uint64_t m_LastOverrideMs = 0;
};

void ResetInputMonitor();

}  // namespace uicore
