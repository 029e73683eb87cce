// The program's worker clock.
#include "ui/core/view/worker_clock.h"

#include <chrono>
#include <thread>

namespace uicore {

namespace {

// Gives worker threads real time and real sleeps through one shared object. The steady clock
// ignores changes to the system time, so measured intervals stay right.
class SteadyClock : public WorkerClock {
public:
    std::uint64_t NowMs() override {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    void SleepMs(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

}  // namespace

WorkerClock& SteadyWorkerClock() {
    // Created on the first call, which the language makes thread-safe; it holds no data, so
    // threads can share it without a lock.
    static SteadyClock clock;
    return clock;
}

}  // namespace uicore
