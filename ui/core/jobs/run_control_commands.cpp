// Run, Stop and Pause/Resume on the real machine state.
#include "ui/core/jobs/run_control_commands.h"

#include "data/state/machine_busy.h"
#include "data/texts/messages.h"
#include "interp/state.h"
#include "machine/input_functions.h"
#include "machine/job_list_commands.h"
#include "jobs/job_runner.h"
#include "jobs/job_thread.h"
#include "motion/motion_queue.h"
#include "motion/run_control.h"
#include "motion/scheduled_resume.h"
#include "motion/state.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/frame/main_window_front.h"
#include "ui/core/jobs/run_control_rules.h"

namespace uicore {

int g_ViewJobsRunning = 0;

namespace {

constexpr int kNoticePausing = 65;
constexpr int kNoticeContinuing = 66;
constexpr int kNoticeContinueDisabled = 70;
// Message-table entries 538 and 539.
constexpr int kNoticeDxfImportFailed = 38;
constexpr int kNoticeHpglImportFailed = 39;

void ReportError(int code) { ReportMessage(app::kReportError, code, nullptr, 0); }

// The held flags of pause-and-hold inputs come from the input monitor's poll of the input
// functions.
bool AnyPauseInputHeld() { return AnyPauseFunctionHeld(); }

bool JogActive() { return g_JogContinuous.load() != 0; }

}  // namespace

namespace {

// The drawing the run text names becomes the job file of the same name, which is then
// shown, not run.
void ImportDrawing(RunControlScreen& screen, const std::string& text, bool hpgl) {
    const std::string drawing = RunTextFileName(text);
    ImportDrawingAs(screen, drawing, ImportJobName(drawing, hpgl), hpgl);
}

}  // namespace

void ImportDrawingAs(RunControlScreen& screen, const std::string& drawing, const std::string& job, bool hpgl) {
    const int result = screen.RunImportDialog(hpgl, drawing, job);
    if (result == 1) {
        screen.SetCommandText(job);
        screen.PostMainCommand(cmd::kView);
    } else if (result == -1) {
        ReportNotice(hpgl ? kNoticeHpglImportFailed : kNoticeDxfImportFailed);
    }
}

void StartViewJob(const std::string& text, bool followUp) {
    KeepMainWindowInFront(true);
    g_FollowUpJob = followUp ? 1 : 0;
    ++g_ViewJobsRunning;
    StartJobThread(text);
}

void RunCommand(RunControlScreen& screen) {
    switch (DecideRun(IsPaused(), GetQueueRunFlag(), g_PreviewMode.load())) {
        case RunDecision::Resume:
            PauseResumeJob(screen);
            return;
        case RunDecision::Ignore:
            return;
        case RunDecision::TakeText:
            break;
    }
    g_PreviewMode = StartedPreviewMode(g_PreviewMode.load());
    const std::string text = screen.TakeRunText();
    const RunText kind = ClassifyRunText(text);
    // A run of the production job counts while parts are still to cut.
    if (kind != RunText::Empty && kind != RunText::TooLong) MarkProductionJobRun(text.c_str());
    switch (kind) {
        case RunText::Job:
            StartViewJob(text, false);
            return;
        case RunText::TooLong:
            ReportError(interp::kErrorLineTooLong);
            break;
        case RunText::ImportDxf:
        case RunText::ImportHpgl:
            g_PreviewMode = 0;
            ImportDrawing(screen, text, kind == RunText::ImportHpgl);
            return;
        case RunText::Empty:
            break;
    }
    g_PreviewMode = 0;
}

// A resume still waiting its delay is cancelled first: the operator stopped a paused
// machine, and it must not start moving again when the delay ends.
void StopJob() {
    CancelScheduledResume();
    if (ShouldRequestStop(IsMachineBusy(), JogActive(), g_FollowUpJob.load() != 0, IsPaused())) {
        RequestStop(1);
    }
}

// The engine's state is read in the order the decision needs it: IsPaused also puts
// the pause outputs on once the engine has come to rest.
void PauseResumeJob(RunControlScreen& screen) {
    PauseFacts facts;
    facts.busy = IsMachineBusy();
    if (!facts.busy) return;
    facts.inputWaiting = IsInputWaiting();
    facts.dwellWaiting = IsDwellWaiting();
    facts.paused = !facts.inputWaiting && !facts.dwellWaiting && IsPaused();
    facts.pauseInputOn = facts.paused && AnyPauseInputHeld();
    facts.jogActive = JogActive();
    switch (DecidePause(facts)) {
        case PauseDecision::Ignore:
            break;
        case PauseDecision::CancelWait:
            ClearRunState();
            break;
        case PauseDecision::StayPaused:
            ReportNotice(kNoticeContinueDisabled);
            break;
        case PauseDecision::Resume:
            ReportNotice(kNoticeContinuing);
            ScheduleResumeFromPause();
            break;
        case PauseDecision::StopJog:
            screen.StopAllJogs();
            break;
        case PauseDecision::RequestPause:
            if (RequestPause()) ReportNotice(kNoticePausing);
            break;
    }
}

void ToggleSingleStep() { g_SingleStepState = ToggledSingleStep(IsMachineBusy(), g_SingleStepState); }

void ResetRunControlCommands() { g_ViewJobsRunning = 0; }

}  // namespace uicore
