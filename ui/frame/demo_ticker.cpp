// The demo ticker's thread.
#include "ui/frame/demo_ticker.h"

#include "data/settings/settings_runtime.h"
#include "motion/state.h"
#include "motion/display/view_messages.h"
#include "platform/operator_services.h"

void DemoTicker::Start() {
    // A thread that ended by itself is still joinable until Stop joins it, so a restart needs Stop
    // first.
    if (m_Thread.joinable()) return;
    m_Stop = false;
    // Set before the thread exists, so the clearing at the end of Run cannot be overwritten by a
    // late store here.
    g_TickerThreadAlive = 1;
    m_Thread = std::thread([this] { Run(); });
}

void DemoTicker::Stop() {
    m_Stop = true;
    if (m_Thread.joinable()) m_Thread.join();
}

void DemoTicker::Run() {
    const auto keepRunning = [this] { return g_AppRunning.load() != 0 && !m_Stop.load(); };
    while (keepRunning()) {
        std::this_thread::sleep_for(ui::kDemoTickPeriod);
        if (!keepRunning()) break;
        platform::GetViewPost().Post(view::UM_TICK, 0, 0);
    }
    g_TickerThreadAlive = 0;
}
