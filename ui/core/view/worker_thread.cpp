// A worker thread's start, loop condition and end.
#include "ui/core/view/worker_thread.h"

#include "data/state/run_state.h"

namespace uicore {

// Runs a body on its own thread until Stop is called or g_AppRunning becomes 0; the body must poll
// keepRunning to notice. The alive flag is raised before the thread exists, so it reads 1 as soon
// as Start returns unless the body has already ended, and it must outlive the thread.
void WorkerThread::Start(std::atomic<int>& alive, std::function<void(const std::function<bool()>&)> body) {
    if (m_Thread.joinable()) return;
    m_Stop = false;
    alive = 1;
    m_Thread = std::thread([this, &alive, body = std::move(body)] {
        const std::function<bool()> keepRunning = [this] { return g_AppRunning.load() != 0 && !m_Stop.load(); };
        body(keepRunning);
        alive = 0;
    });
}

// A body that ended by itself still leaves its thread joinable, so Stop must come before another
// Start. The worker must not call this itself, as a thread cannot join itself.
void WorkerThread::Stop() {
    m_Stop = true;
    if (m_Thread.joinable()) m_Thread.join();
}

}  // namespace uicore
