// One of the view's worker threads: a loop that runs while the program runs, with the
// alive flag the main window's close waits for. Stop() ends it early (a test, or the
// view going away) and joins it; the loop sees the stop within one of its sleeps.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace uicore {

class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread() { Stop(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `body(keepRunning)` on a new thread with `alive` set (by the caller's thread,
    // so a close that follows at once waits for it) and cleared when the body returns.
    // keepRunning() is true while g_AppRunning is set and Stop() was not called.
    // Nothing when the thread runs already.
    void Start(std::atomic<int>& alive, std::function<void(const std::function<bool()>&)> body);
    void Stop();
    bool Started() const { return m_Thread.joinable(); }

private:
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
};

}  // namespace uicore
