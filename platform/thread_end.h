// The end of a worker thread that signals its life with an alive flag: the flag drops as
// its procedure returns, so the caller can wait for it in bounded time and never join a
// thread that is still stuck (in a device call, a dialog).
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {

// Waits up to `bound` for `alive` to drop, then joins `thread`. True when the thread has
// ended and been joined (or never ran); false when it is still alive, and it is left
// running.
inline bool JoinWhenEnded(std::thread& thread, const std::atomic<int>& alive, std::chrono::milliseconds bound) {
    if (!thread.joinable()) return true;
    const auto until = std::chrono::steady_clock::now() + bound;
    while (alive.load() != 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (alive.load() != 0) return false;
    thread.join();
    return true;
}

}  // namespace platform
