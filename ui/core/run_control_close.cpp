// Bounded waits for the threads' alive flags.
#include "ui/core/run_control_close.h"

#include <chrono>
#include <thread>

#include "app/settings/settings_runtime.h"
#include "motion/jobs/job_thread.h"
#include "motion/scheduled_resume.h"
#include "ui/core/run_control_commands.h"

namespace uicore {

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
         {&g_KeypadThreadAlive, &g_SerialMpgThreadAlive, &g_PendantThreadAlive,
          &g_ADMonitorThreadAlive, &g_LHCControlThreadAlive, &g_InputMonitorThreadAlive,
          &g_ControlLibraryThreadAlive, &g_THCControlThreadAlive, &g_AutoGasThreadAlive,
          &g_TickerThreadAlive, &g_ToggleThreadAlive, &g_LaserScanThreadAlive}) {
        allEnded = WaitForAliveFlag(*alive) && allEnded;
    }
    return allEnded;
}

}  // namespace uicore
