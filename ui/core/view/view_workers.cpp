// Starting and ending the view's worker threads.
#include "ui/core/view/view_workers.h"

#include "data/settings/settings_runtime.h"

namespace uicore {

// Ties each worker's Run loop to a WorkerThread and its alive flag. The thread bodies capture this
// object, so it must stay in place until Stop has joined them.
void ViewWorkers::StartMonitorAndPoller() {
    m_MonitorThread.Start(g_InputMonitorThreadAlive, [this](const auto& keepRunning) { m_Monitor.Run(keepRunning); });
    m_PollerThread.Start(g_ControlLibraryThreadAlive, [this](const auto& keepRunning) { m_Poller.Run(keepRunning); });
}

void ViewWorkers::StartToggle() {
    if (!ToggleThreadWanted()) return;
    m_ToggleThread.Start(g_ToggleThreadAlive, [this](const auto& keepRunning) { m_Toggle.Run(keepRunning); });
}

void ViewWorkers::Stop() {
    // The threads are stopped and joined one after another. Stopping one that never started
    // returns at once, so the toggle needs no test.
    m_MonitorThread.Stop();
    m_PollerThread.Stop();
    m_ToggleThread.Stop();
}

}  // namespace uicore
