// The clock the view's worker threads pace themselves by: the steady clock in the
// program, a hand-driven one in tests, so a three-second silence or a 2.49-second toggle
// can be checked without waiting for it.
#pragma once

#include <cstdint>

namespace uicore {

class WorkerClock {
public:
    virtual ~WorkerClock() = default;
    // Milliseconds since an arbitrary start; never goes back.
    virtual std::uint64_t NowMs() = 0;
    virtual void SleepMs(int ms) = 0;
};

// The steady clock and real sleeps. Any thread.
WorkerClock& SteadyWorkerClock();

}  // namespace uicore
