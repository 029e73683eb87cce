// UM_INPUT_EVENT on the screen's thread.
#include "ui/core/view/input_events.h"

#include "data/settings/settings.h"
#include "data/settings/settings_commands.h"
#include "data/state/run_state.h"
#include "data/texts/messages.h"
#include "data/texts/texts.h"
#include "machine/input_actions.h"
#include "machine/input_functions.h"
#include "machine/input_waits.h"
#include "motion/run_control.h"
#include "motion/scheduled_resume.h"
#include "platform/operator_services.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/view/input_monitor.h"

namespace uicore {

namespace {

// Carries out input events on the screen's thread, one per message. OnInputEvent passes the event
// code to Handle, which pauses, resumes, stops jogs, ends waits or submits a command, and clears
// g_InputEventPending only once that has returned. The pause message for a stop condition depends
// on g_InputStopTrigger, which is set back to 0 after use.
constexpr int kNoticePausingSignal = 67;
constexpr int kNoticeContinuingSignal = 68;
constexpr int kNoticePausingStop = 69;
constexpr int kNoticeContinueDisabled = 70;

// The message of the stop condition that paused the job, in a box or as a notice.
void ShowStopConditionPause() {
    const int trigger = g_InputStopTrigger;
    // The trigger counts from 1, with 0 for none: 3 means g_EnableEntries[2]. A number beyond the
    // entry count shows no message.
    if (trigger > 0 && trigger <= g_EnableEntryCount) {
        const EnableEntry& entry = g_EnableEntries[trigger - 1];
        if (entry.option != 0) {
            platform::GetOperatorPrompt().MessageBox(entry.label, TranslateText("Pausing..."), {});
        } else {
            ReportNotice(kNoticePausingStop, entry.label);
        }
    }
    g_InputStopTrigger = 0;
}

void Handle(InputEventScreen& screen, std::intptr_t event) {
    switch (event) {
        case kInputWaitMet:
            ReleaseInputWait();
            break;
        case kInputPause:
            // A continuous jog is stopped rather than paused; otherwise the notice appears only if
            // RequestPause accepted the request.
            if (g_JogContinuous.load() != 0) {
                screen.StopAllJogs();
            } else if (RequestPause()) {
                ReportNotice(kNoticePausingSignal);
            }
            break;
        case kInputContinue:
            // While a pause input is still held, the resume is refused with a notice and nothing
            // is scheduled.
            if (AnyPauseFunctionHeld()) {
                ReportNotice(kNoticeContinueDisabled);
            } else {
                ReportNotice(kNoticeContinuingSignal);
                ScheduleResumeFromPause();
            }
            break;
        case kInputRunL201:
            screen.SubmitCommand(g_L201Text, 0, 1);
            break;
        case kInputRunL202:
            screen.SubmitCommand(g_L202Text, 0, 1);
            break;
        case kInputStart:
            screen.SendMainCommand(cmd::kRun);
            break;
        case kInputCancelWait:
            ReportNotice(kNoticeContinuingSignal);
            // The run state is cleared only during a dwell wait, so a late event leaves other
            // states alone.
            if (IsDwellWaiting()) ClearRunState();
            break;
        case kInputStopPaused:
            ShowStopConditionPause();
            break;
        default:
            break;
    }
}

}  // namespace

void OnInputEvent(InputEventScreen& screen, std::intptr_t wParam, std::intptr_t lParam) {
    // Messages with another wParam are ignored and leave the pending flag as it was.
    if (wParam != 0) return;
    Handle(screen, lParam);
    g_InputEventPending = 0;
}

}  // namespace uicore
