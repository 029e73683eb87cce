// The demo ticker: without a card, a worker thread posts UM_TICK to the view every 10 ms
// and the view's handler runs one engine step for each, so the engine moves only then.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace ui {
inline constexpr std::chrono::milliseconds kDemoTickPeriod{10};
}  // namespace ui

class DemoTicker {
public:
    DemoTicker() = default;
    ~DemoTicker() { Stop(); }
    DemoTicker(const DemoTicker&) = delete;
    DemoTicker& operator=(const DemoTicker&) = delete;

    // Starts the thread; nothing when it runs already. It sets g_TickerThreadAlive while
    // it runs and ends by itself once g_AppRunning drops.
    void Start();
    // Ends the thread and waits for it (at most one period).
    void Stop();
    bool Started() const { return m_Thread.joinable(); }

private:
    void Run();

    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
};
