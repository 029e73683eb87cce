/*
 * Polls a request flag on a worker thread and opens the probe dialog there. The start clears the
 * stop flag and raises the alive flag before launching, and the worker lowers the alive flag as it
 * ends, which the bounded join is given to watch.
 */
#include "digitize/laser_scan_thread.h"

#include <atomic>
#include <thread>

#include "data/settings/settings_runtime.h"
#include "data/state/run_state.h"
#include "digitize/laser_scan.h"
#include "platform/thread_end.h"

namespace {

std::thread g_thread;
std::atomic<int> g_stop{0};

}  // namespace

int LaserScanThread() {
    g_LaserScanThreadAlive = 1;
    while (g_AppRunning.load() != 0 && g_stop.load() == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (g_LaserScan.probeDialogRequest.load() != 0) {
            g_LaserScan.ShowProbeDialog();
            g_LaserScan.probeDialogRequest = 0;
        }
    }
    g_LaserScanThreadAlive = 0;
    return 0;
}

bool StartLaserScanThread() {
    // The thread object stays joinable after a stop that ran out of time, so no second worker
    // starts beside one still running.
    if (!LaserProbeEnabled() || g_thread.joinable()) return false;
    g_stop = 0;
    // Set before the thread runs, so a close right after the start waits for it.
    g_LaserScanThreadAlive = 1;
    g_thread = std::thread(LaserScanThread);
    return true;
}

bool StopLaserScanThread(std::chrono::milliseconds bound) {
    if (!g_thread.joinable()) return true;
    g_stop = 1;
    return platform::JoinWhenEnded(g_thread, g_LaserScanThreadAlive, bound);
}
