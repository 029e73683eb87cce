#include "motion/scheduled_resume.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "data/settings/settings_motion.h"
#include "motion/run_control.h"
#include "motion/state.h"

namespace {

// Short enough that a closing program is noticed at once; the cancel wakes it directly.
constexpr auto kCloseCheck = std::chrono::milliseconds(20);

struct ResumeWaiter {
    std::mutex control;  // schedule and cancel, one at a time
    std::mutex lock;     // the flags below, and the resume itself
    std::condition_variable wake;
    bool cancelled = false;
    bool waiting = false;
    std::thread thread;

    // A resume still waiting when the process ends is cancelled, never left to run.
    ~ResumeWaiter() {
        {
            std::lock_guard guard(lock);
            cancelled = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }
};

// Put back by ResetMotionState through CancelScheduledResume.
ResumeWaiter& Waiter() {
    static ResumeWaiter waiter;
    return waiter;
}

// The resume happens under the waiter's lock, so once a cancel has taken that lock the
// resume has either happened already or never will.
void WaitThenResume(ResumeWaiter& w, std::chrono::steady_clock::time_point due) {
    std::unique_lock lock(w.lock);
    while (!w.cancelled && g_AppRunning.load() != 0 && std::chrono::steady_clock::now() < due) {
        w.wake.wait_until(lock, std::min(due, std::chrono::steady_clock::now() + kCloseCheck));
    }
    if (!w.cancelled && g_AppRunning.load() != 0) {
        CompleteResumeFromPause();
    }
    w.waiting = false;
}

void JoinFinished(ResumeWaiter& w) {
    if (w.thread.joinable()) {
        w.thread.join();
    }
}

}  // namespace

void ScheduleResumeFromPause() {
    if (g_ContinueDelay <= 0) {
        ResumeFromPause();
        return;
    }
    ResumeWaiter& w = Waiter();
    std::lock_guard control(w.control);
    {
        std::lock_guard lock(w.lock);
        if (w.waiting) {
            return;
        }
    }
    JoinFinished(w);
    if (!BeginResumeFromPause()) {
        return;
    }
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_ContinueDelay);
    {
        std::lock_guard lock(w.lock);
        w.cancelled = false;
        w.waiting = true;
    }
    w.thread = std::thread([&w, due] { WaitThenResume(w, due); });
}

bool ResumeScheduled() {
    ResumeWaiter& w = Waiter();
    std::lock_guard lock(w.lock);
    return w.waiting;
}

void CancelScheduledResume() {
    ResumeWaiter& w = Waiter();
    std::lock_guard control(w.control);
    {
        std::lock_guard lock(w.lock);
        w.cancelled = true;
    }
    w.wake.notify_all();
    JoinFinished(w);
}
