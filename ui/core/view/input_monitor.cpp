// The input monitor's pass.
#include "ui/core/view/input_monitor.h"

#include "data/settings/settings_axes.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_motion.h"
#include "files/settings_file/height_step_periods.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "machine/input_actions.h"
#include "machine/input_debounce.h"
#include "machine/input_functions.h"
#include "machine/input_waits.h"
#include "motion/display/view_messages.h"
#include "motion/run_control.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "platform/operator_services.h"
#include "ui/core/view/jog_control.h"
#include "ui/core/view/view_timer.h"

namespace uicore {

// Polls the inputs in a loop and turns them into at most one view event per pass. Run waits for
// start-up, then repeats Pass, which debounces first and then either serves a current input wait
// alone or goes on to the function inputs, the pause notice, height adjustment and override. Post
// raises this flag, and while it stays up a pass does nothing at all, so debouncing and both
// adjustments stand still too.
std::atomic<int> g_InputEventPending{0};

namespace {

constexpr int kStartupPollMs = 1000;
constexpr int kPassPeriodMs = 1;

// The event a signal input's action asks for in the machine's state, or -1.
int SignalEvent(int action, bool busy, bool paused) {
    // An action that doesn't fit the machine's state is dropped, not kept for later: a run action
    // while busy gives -1, and so does a pause when already paused. The dwell action passes in
    // either state.
    switch (action) {
        case machine::kInputActionPause: return busy && !paused ? kInputPause : -1;
        case machine::kInputActionResume: return busy && paused ? kInputContinue : -1;
        case machine::kInputActionRunL201: return !busy ? kInputRunL201 : -1;
        case machine::kInputActionRunL202: return !busy ? kInputRunL202 : -1;
        case machine::kInputActionRun: return !busy ? kInputStart : -1;
        case machine::kInputActionContinueDwell: return kInputCancelWait;
        default: return -1;
    }
}

void StopHeightJog() {
    int none = 0;
    JogLimitTarget(none, kNoJogTarget);
}

}  // namespace

bool InputMonitor::WaitForStartup(const std::function<bool()>& keepRunning) {
    // A phase already at 3 skips both waits, so a second start of the monitor begins its passes at
    // once.
    if (g_StartupPhase.load() >= 3) return keepRunning();
    while (keepRunning() && g_StartupPhase.load() < 2) m_Clock.SleepMs(kStartupPollMs);
    // The loop above ends for either of two reasons, so keepRunning is asked again before the
    // settle time starts.
    if (!keepRunning()) return false;
    const std::uint64_t until = m_Clock.NowMs() + kInputMonitorSettleMs;
    while (keepRunning() && m_Clock.NowMs() < until) m_Clock.SleepMs(kPassPeriodMs * 10);
    if (!keepRunning()) return false;
    // Reached only after the full wait; a stop during it leaves the phase as it was.
    g_StartupPhase = 3;
    return true;
}

void InputMonitor::Run(const std::function<bool()>& keepRunning) {
    m_LastOverrideMs = m_Clock.NowMs();
    if (!WaitForStartup(keepRunning)) return;
    while (keepRunning()) {
        Pass();
        m_Clock.SleepMs(kPassPeriodMs);
    }
}

void InputMonitor::Post(int event) {
    // Raised before the post: a handler that ran at once would clear the flag first, and setting
    // it afterwards would then block every later pass.
    g_InputEventPending = 1;
    platform::GetViewPost().Post(view::UM_INPUT_EVENT, 0, event);
}

void InputMonitor::Pass() {
    if (g_InputEventPending.load() != 0) return;
    DebounceInputs();
    const bool busy = IsMachineBusy();
    if (IsInputWaiting()) {
        if (CheckInputWaitCondition() != 0) {
            Post(kInputWaitMet);
        } else {
            CheckInputActions(0, busy ? 1 : 0);
        }
        // During an input wait the function inputs, height adjustment and override are not read.
        return;
    }
    const int action = PollInputFunctions();
    const int event = action != 0 ? SignalEvent(action, busy, busy && IsPaused()) : -1;
    if (event >= 0) Post(event);
    AppDriverSharedMemory* block = g_SharedMemory;
    // One event in flight: a pause notice waits for the next pass after this event.
    if (event < 0 && block != nullptr && LockedLoad(block, shm::InputPauseDone) != 0) {
        // Cleared before posting, so one pause gives one notice.
        LockedStore(block, shm::InputPauseDone, 0);
        Post(kInputStopPaused);
    } else {
        CheckInputActions(0, busy ? 1 : 0);
    }
    if (busy) AdjustHeightByInputs();
    OverrideByInputs();
}

void InputMonitor::AdjustHeightByInputs() {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr) return;
    const HeightAdjustSettings& adjust = g_HeightAdjust;
    if (adjust.optionB >= 0 && adjust.selectInput >= 0 && PollJogAxisSelectInput() == 1) {
        // The running height move is ended before HeightAxis changes, while the stop still
        // concerns the old axis.
        StopHeightJog();
        const int axis = g_JogSelectState != 0 ? adjust.axis : adjust.optionB;
        Store(block, shm::HeightAxis, axis);
        SetHeightAdjustPeriod(axis);
    }
    if (Load(block, shm::HeightAxis) < 0 || (adjust.upInput < 0 && adjust.downInput < 0)) return;
    if (g_ActiveThcConfig.TorchOn != 0 || g_JogContinuous.load() != 0) return;
    int direction = 0;
    switch (ReadJogDirectionInputs()) {
        case 1: direction = 1; break;
        case 0: direction = -1; break;
        default: break;
    }
    // Also called with direction 0, so letting go of both inputs ends the move.
    JogLimitTarget(direction, kNoJogTarget);
}

void InputMonitor::OverrideByInputs() {
    const int way = ReadOverrideInputs();
    if (way < 0 || g_OverrideEnabled == 0 || g_OverrideSwitch == 0) return;
    const std::uint64_t now = m_Clock.NowMs();
    // Limits the repeat rate. With a setting of 50 and the last change at 1000, a pass at 1050 is
    // refused and one at 1051 accepted; a negative setting counts as 0.
    if (now - m_LastOverrideMs <= static_cast<std::uint64_t>(std::max(g_OverrideInputMode, 0))) return;
    if (way == 1 && g_OverridePercent < g_OverrideHighPercent) {
        ++g_OverridePercent;
    } else if (way == 0 && g_OverridePercent > g_OverrideLowPercent) {
        --g_OverridePercent;
    } else {
        return;
    }
    // Only a real change restarts the interval; an input held at the end of the range leaves it
    // alone.
    m_LastOverrideMs = now;
    g_OverrideChanged = 1;
}

void ResetInputMonitor() { g_InputEventPending = 0; }

}  // namespace uicore
