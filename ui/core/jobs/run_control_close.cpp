// Bounded waits for the threads' alive flags.
#include "ui/core/jobs/run_control_close.h"

#include <chrono>
#include <thread>

#include "data/settings/settings_runtime.h"
#include "devices/ad_monitor.h"
#include "devices/height_threads.h"
#include "jobs/job_thread.h"
#include "motion/scheduled_resume.h"
#include "ui/core/jobs/run_control_commands.h"

namespace uicore {

namespace {
// Their alive flags were waited for already; a thread still running is left running.
constexpr std::chrono::milliseconds kHeightJoinBound{1};
}  // namespace

bool WaitForAliveFlag(const std::atomic<int>& alive, int slices) {
    for (int slice = 0; slice < slices && alive.load() != 0; ++slice) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return alive.load() == 0;
}

bool WaitForThreadsAtClose() {
    // Its wait wakes on the cancel, so this join is short.
    CancelScheduledResume();
    const bool jobEnded = WaitForAliveFlag(g_JobThreadAlive);
    // A thread that did not end is left running rather than joined: joining it would
    // keep the window open for good.
    if (jobEnded) {
        JoinJobThread();
        // Ends that were posted but will never be handled drop their jobs here.
        g_ViewJobsRunning = 0;
    }
    bool allEnded = jobEnded;
    for (const std::atomic<int>* alive :
         {&g_KeypadThreadAlive, &g_SerialMpgThreadAlive, &g_PendantThreadAlive, &g_ADMonitorThreadAlive}) {
        allEnded = WaitForAliveFlag(*alive) && allEnded;
    }
    // The device threads that ended are joined here, so none is left to the exit.
    if (g_ADMonitorThreadAlive.load() == 0) StopADMonitor();
    for (const std::atomic<int>* alive :
         {&g_LHCControlThreadAlive, &g_InputMonitorThreadAlive, &g_ControlLibraryThreadAlive,
          &g_THCControlThreadAlive}) {
        allEnded = WaitForAliveFlag(*alive) && allEnded;
    }
    StopHeightControlThreads(kHeightJoinBound);
    for (const std::atomic<int>* alive :
         {&g_AutoGasThreadAlive, &g_TickerThreadAlive, &g_ToggleThreadAlive, &g_LaserScanThreadAlive}) {
        allEnded = WaitForAliveFlag(*alive) && allEnded;
    }
    return allEnded;
}

}  // namespace uicore
