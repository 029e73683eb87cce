// The view's own worker threads (input monitor, control library poller, watchdog toggle)
// with their alive flags. The device threads of the start table come with their devices;
// the demo ticker stays with the view, which starts it between the poller and the toggle.
#pragma once

#include "ui/core/view/control_library.h"
#include "ui/core/view/input_monitor.h"
#include "ui/core/view/watchdog_toggle.h"
#include "ui/core/view/worker_clock.h"
#include "ui/core/view/worker_thread.h"

namespace uicore {

class ViewWorkers {
public:
    explicit ViewWorkers(WorkerClock& clock = SteadyWorkerClock(), ControlLibraryLink& library = ProgramControlLibrary())
        : m_Monitor(clock), m_Poller(library, clock), m_Toggle(clock) {}

    // The input monitor and the control library poller: always.
    void StartMonitorAndPoller();
    // The watchdog toggle: when WATCH= asks for it.
    void StartToggle();
    // Ends every thread and waits for it (each sees the stop within a millisecond or so).
    void Stop();
    // The poller ended by itself (its UM_CONTROL_LIBRARY -1, -1): its thread object goes.
    void DropControlLibraryThread() { m_PollerThread.Stop(); }
    bool PollerStarted() const { return m_PollerThread.Started(); }
    bool ToggleStarted() const { return m_ToggleThread.Started(); }

private:
    InputMonitor m_Monitor;
    ControlLibraryPoller m_Poller;
    WatchdogToggle m_Toggle;
    WorkerThread m_MonitorThread;
    WorkerThread m_PollerThread;
    WorkerThread m_ToggleThread;
};

}  // namespace uicore
