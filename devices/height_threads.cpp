// The height-control threads' start and end.
#include "devices/height_threads.h"

#include "data/settings/settings_devices.h"
#include "data/settings/settings_runtime.h"
#include "devices/lhc_control.h"
#include "devices/thc_control.h"
#include "platform/thread_end.h"

// Runs the two height loops as threads that share one stop flag. Start raises a loop's alive flag
// and launches it; StopHeightControlThreads raises the stop flag, which the loops see through
// HeightThreadsStopping, and joins them.
std::thread g_ThcControlThread;
std::thread g_LhcControlThread;
std::atomic<int> g_HeightThreadsStop{0};

namespace {

bool Start(std::thread& thread, std::atomic<int>& alive, int (*procedure)()) {
    // A thread that has ended stays joinable until StopHeightControlThreads joins it, so it cannot
    // be started again before that.
    if (thread.joinable()) return false;
    g_HeightThreadsStop = 0;
    // Set before the thread runs, so a close right after the start waits for it.
    alive = 1;
    thread = std::thread(procedure);
    return true;
}

}  // namespace

bool StartThcControlThread() {
    if (g_ActiveThcConfig.ThcPanelWanted == 0) return false;
    return Start(g_ThcControlThread, g_THCControlThreadAlive, THCControlThread);
}

bool StartLhcControlThread() {
    if (g_LhcSettings.configured == 0) return false;
    return Start(g_LhcControlThread, g_LHCControlThreadAlive, LHCControlThread);
}

bool HeightThreadsStopping() { return g_HeightThreadsStop.load() != 0; }

bool StopHeightControlThreads(std::chrono::milliseconds bound) {
    g_HeightThreadsStop = 1;
    const bool thcEnded = platform::JoinWhenEnded(g_ThcControlThread, g_THCControlThreadAlive, bound);
    const bool lhcEnded = platform::JoinWhenEnded(g_LhcControlThread, g_LHCControlThreadAlive, bound);
    // Combined only after both calls, so a torch thread that overruns its bound does not keep the
    // laser thread from being joined.
    return thcEnded && lhcEnded;
}
