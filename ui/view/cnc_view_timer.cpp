// The view's 1 ms timer on the screen's thread.
#include "ui/view/cnc_view_timer.h"

#include <chrono>

#include "machine/spindle_output.h"
#include "machine/timed_override.h"
#include "ui/core/view/replay_driver.h"

namespace {
constexpr int kTimerPeriodMs = 1;
}  // namespace

std::uint32_t TickCountMs() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

CncViewTimer::CncViewTimer() {
    m_Timer.setTimerType(Qt::PreciseTimer);
    m_Timer.setInterval(kTimerPeriodMs);
    connect(&m_Timer, &QTimer::timeout, this, [this] { Tick(TickCountMs()); });
}

void CncViewTimer::Start() { m_Timer.start(); }

void CncViewTimer::Tick(std::uint32_t nowMs) {
    const ViewTimerInputs inputs = ReadViewTimerInputs();
    RunViewTimerDuties(m_Schedule.Tick(nowMs, inputs), inputs.repeat.command, *this);
}

void CncViewTimer::StartStartupJob() { BeginStartupJob(); }

void CncViewTimer::SendCommand(int command) {
    if (m_SendCommand) m_SendCommand(command);
}

void CncViewTimer::RefreshControls() {
    // A torch-on's held override ends first, so the panels apply the percentage it gives back.
    EndTimedOverride();
    if (m_Panels != nullptr) m_Panels->RefreshControls();
    if (m_RefreshHook) m_RefreshHook();
}

void CncViewTimer::ReadDisplayQueue() { ReplayDriver(m_Panels, m_List).ReadDisplayQueue(); }

// The card D/A's word again, unless the engine has not yet shifted out the last one.
void CncViewTimer::PostDacValue() { ::PostDacValue(0); }
