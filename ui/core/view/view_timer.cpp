// The view timer's schedule, its dispatch and the repeat buttons.
#include "ui/core/view/view_timer.h"

#include "data/settings/settings_devices.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_runtime.h"
#include "startup/startup.h"
#include "jobs/job_thread.h"
#include "devices/keypad_terminal.h"
#include "motion/state.h"
#include "ui/core/view/keypad_screen.h"
#include "ui/core/jobs/run_control_commands.h"

// Decides at each timer tick which periodic duties are due, then runs them. ReadViewTimerInputs
// gathers the process state, Tick compares the clock with its own stamps and returns a bit mask,
// and RunViewTimerDuties performs the action of each set bit. Tick reads no globals, so its result
// depends on its arguments and stamps alone. The repeat buttons just write g_RepeatCommand, which
// the next reading of the inputs picks up.
std::atomic<int> g_StartupPhase{0};
RepeatCommand g_RepeatCommand{0, 0};

namespace {

constexpr int kStartupJobPending = 1;
constexpr int kStartupJobStarted = 2;

// True, and the stamp moved to now, when more than `periodMs` passed since the stamp.
bool Elapsed(std::uint32_t nowMs, std::uint32_t& stamp, std::uint32_t periodMs) {
    // The period must be exceeded, not just met: with a stamp of 100 and a period of 20, tick 120
    // is too early and 121 is due. The stamp moves to now rather than by one period, so a late
    // tick causes no burst of catch-up runs.
    if (nowMs - stamp <= periodMs) return false;
    stamp = nowMs;
    return true;
}

}  // namespace

void PressRepeatButton(int number, int periodMs) {
    g_RepeatCommand.periodMs = periodMs;
    // Buttons count from 1 and the table from 0, so button 3 takes entry 2, kPadPlus. Another
    // number leaves the former command in place, with the new period.
    if (number >= 1 && number <= ui::kRepeatButtons) {
        g_RepeatCommand.command = ui::kRepeatButtonCommands[number - 1];
    }
}

void ReleaseRepeatButton(int number) {
    // A release clears the command even if a different button set it.
    if (number >= 1 && number <= ui::kRepeatButtons) g_RepeatCommand.command = 0;
}

ViewTimerInputs ReadViewTimerInputs() {
    ViewTimerInputs inputs;
    inputs.startupPhase = g_StartupPhase.load();
    inputs.startupJobReady = g_StartupJobFile.state == kStartupJobPending &&
                             g_JobThread.load() == nullptr && g_JobThreadAlive.load() == 0;
    inputs.autoRun = g_AutoRun != 0;
    inputs.autoRepeat = g_AutoRepeat != 0;
    inputs.repeat = g_RepeatCommand;
    inputs.keypadType = g_KeypadType;
    inputs.dacRefreshPeriodMs = g_DacRefreshMs;
    return inputs;
}

unsigned ViewTimerSchedule::Tick(std::uint32_t nowMs, const ViewTimerInputs& inputs) {
    if (!m_Started) {
        // Without this the stamp would be 0 and a large first tick count would make maintenance
        // due at once. The other stamps do start at 0, so their duties fall due as soon as the
        // count exceeds their period.
        m_Started = true;
        m_MaintenanceStamp = nowMs;
    }
    unsigned duties = 0;
    // In phase 0 these duties are held back and their stamps stay put, so an overdue one runs on
    // the first tick after the phase changes. The duties below this block run in every phase.
    if (inputs.startupPhase != 0) {
        if (inputs.startupJobReady) duties |= kDutyStartupJob;
        if (inputs.autoRun && !inputs.autoRepeat) duties |= kDutyWatchFolder;
        if (Elapsed(nowMs, m_MaintenanceStamp, ui::kMaintenancePeriodMs)) duties |= kDutyMaintenance;
        // A negative period reads as a huge unsigned one: nothing is repeated.
        const auto repeatPeriod = static_cast<std::uint32_t>(inputs.repeat.periodMs);
        // Elapsed is not used here because it would move the stamp even with no command set. As it
        // is, a button pressed after an idle time longer than its period is sent on the next tick.
        if (nowMs - m_RepeatStamp > repeatPeriod && inputs.repeat.command != 0) {
            m_RepeatStamp = nowMs;
            duties |= kDutyRepeat;
        }
        // The type is tested first, so the stamp moves only for a terminal that gets the refresh.
        if (inputs.keypadType >= ui::kKeypadTypeRefreshed &&
            Elapsed(nowMs, m_KeypadStamp, ui::kKeypadPeriodMs)) {
            duties |= kDutyKeypad;
        }
    }
    if (Elapsed(nowMs, m_RefreshStamp, ui::kRefreshPeriodMs)) duties |= kDutyRefresh;
    if (Elapsed(nowMs, m_ReplayStamp, ui::kReplayPeriodMs)) duties |= kDutyReplay;
    if (Elapsed(nowMs, m_SnapshotStamp, ui::kSnapshotPeriodMs)) duties |= kDutySnapshot;
    // The sign is tested before the cast, which would turn a negative period into a huge one; 0 or
    // less switches the duty off.
    if (inputs.dacRefreshPeriodMs > 0 &&
        Elapsed(nowMs, m_DacStamp, static_cast<std::uint32_t>(inputs.dacRefreshPeriodMs))) {
        duties |= kDutyDacRefresh;
    }
    return duties;
}

void RunViewTimerDuties(unsigned duties, int repeatCommand, ViewTimerActions& actions) {
    if ((duties & kDutyStartupJob) != 0) actions.StartStartupJob();
    if ((duties & kDutyWatchFolder) != 0) actions.SendCommand(uicore::cmd::kWatchFolderPickup);
    if ((duties & kDutyMaintenance) != 0) actions.SendCommand(uicore::cmd::kMaintenance);
    if ((duties & kDutyRepeat) != 0) actions.SendCommand(repeatCommand);
    if ((duties & kDutyKeypad) != 0) uicore::RaiseKeypadRedraw();
    if ((duties & kDutyRefresh) != 0) actions.RefreshControls();
    if ((duties & kDutyReplay) != 0) actions.ReadDisplayQueue();
    if ((duties & kDutySnapshot) != 0) actions.SaveRestartSnapshot();
    if ((duties & kDutyDacRefresh) != 0) actions.PostDacValue();
}

void BeginStartupJob() {
    // Marked before the job is started, so later readings of the inputs no longer find it pending.
    g_StartupJobFile.state = kStartupJobStarted;
    uicore::StartViewJob(g_StartupJobFile.path, false);
}

// The stamps are not touched: they belong to the ViewTimerSchedule object.
void ResetViewTimerState() {
    g_StartupPhase.store(0);
    g_KeypadRefreshRequest.store(0);
    g_RepeatCommand = {0, 0};
}
