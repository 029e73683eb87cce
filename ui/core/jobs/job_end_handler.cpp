// UM_JOB_ENDED on the screen's thread.
#include "ui/core/jobs/job_end_handler.h"

#include "data/texts/app_object.h"
#include "data/settings/settings.h"
#include "data/settings/settings_commands.h"
#include "data/settings/settings_folders.h"
#include "data/settings/settings_runtime.h"
#include "startup/startup.h"
#include "jobs/job_thread.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/jobs/job_end_rules.h"
#include "ui/core/frame/main_window_front.h"
#include "ui/core/jobs/run_control_close.h"

namespace uicore {

namespace {

// The thread that posted the end clears its alive flag right after; the wait is short.
// A newer job the view started is left alone: it owns the ended thread and may itself
// need this screen before it ends.
void DropEndedJobThread() {
    // Read before the count drops, because the count still includes the ended job. From 2 it falls
    // to 1 and the thread is left alone; from 1 it falls to 0 and the thread is joined.
    const bool newerJob = g_ViewJobsRunning > 1;
    if (g_ViewJobsRunning > 0) --g_ViewJobsRunning;
    if (newerJob) return;
    // The join depends on the wait's result; when the wait fails, the handler goes on without
    // joining.
    if (WaitForAliveFlag(g_JobThreadAlive)) JoinJobThread();
}

// Moves each mark into the pending flag and clears it, so one mark asks for one homing. An axis
// without a mark keeps its pending flag as it was.
void MarkSecondHomingAxes() {
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        if (g_HomingSecond[axis] != 0) {
            g_HomingPending[axis] = 1;
            g_HomingSecond[axis] = 0;
        }
    }
}

// The state borrows the history and the setting texts, so it is used at once and not kept.
JobEndState ReadJobEndState(const RunControlScreen& screen, intptr_t lParam) {
    JobEndState state;
    state.followUp = lParam;
    state.cmdErrorText = g_CmdErrorText;
    state.cmdAbortText = g_CmdAbortText;
    state.autoRepeatSetting = g_AutoRepeatSetting;
    state.history = &GetApp().m_History;
    state.oneShotRepeat = g_AutoRepeatSecond != 0;
    state.autoPreview = g_AutoView != 0;
    state.anyJogAxisHeld = screen.AnyJogAxisHeld();
    return state;
}

}  // namespace

void OnJobEnded(RunControlScreen& screen, intptr_t wParam, intptr_t lParam) {
    // Any other wParam leaves everything as it is, the job count included.
    if (wParam != 0) return;
    DropEndedJobThread();
    KeepMainWindowInFront(false);
    screen.ResetCalibrateButton();
    screen.InverseTimeIndicatorOff();
    MarkSecondHomingAxes();
    screen.RedrawAxisLetters();
    // The plan must come before the flags are cleared, since it reads g_AutoRepeatSecond.
    const JobEndPlan plan = PlanJobEnd(ReadJobEndState(screen, lParam));
    // Both clears come before the action, so a follow-up job starts with the flags already reset.
    if (plan.clearAutoRepeat) g_AutoRepeat = g_AutoRepeatSecond = 0;
    if (plan.clearListJob) g_RepeatRequest = 0;
    switch (plan.action) {
        case JobEndAction::Nothing:
            break;
        case JobEndAction::CloseWindow:
            g_StartupJobFile.state = 0;
            screen.CloseMainWindow();
            break;
        case JobEndAction::RunFollowUp:
            StartViewJob(plan.text, true);
            break;
        case JobEndAction::PutCommandText:
            screen.SetCommandText(plan.text);
            break;
        case JobEndAction::PostListCommand:
            screen.PostMainCommand(cmd::kList);
            break;
        case JobEndAction::RestartJog:
            screen.RestartContinuousJog();
            break;
    }
}

}  // namespace uicore
