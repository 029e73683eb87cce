// The follow-up of a job's end.
#include "ui/core/jobs/job_end_rules.h"

#include "data/texts/app_object.h"
#include "motion/display/view_messages.h"

namespace uicore {

namespace {

// A follow-up text the settings left empty starts nothing: an empty job does no work.
JobEndPlan FollowUpJob(std::string_view text) {
    if (text.empty()) return {};
    // The plan gets its own copy of the text and does not depend on the setting's storage.
    return {.action = JobEndAction::RunFollowUp, .text = std::string(text)};
}

JobEndPlan AutoRepeat(const JobEndState& state) {
    JobEndPlan plan;
    // Decided before the early returns, so a one-shot repeat is used up even when the history has
    // no entry to offer.
    plan.clearAutoRepeat = state.oneShotRepeat && state.autoPreview;
    if (state.history == nullptr) return plan;
    const int entry = state.autoRepeatSetting == 1 ? state.history->lastFile : state.history->newest;
    // An index outside the history, such as -1, leaves the action at Nothing but keeps the clear
    // flag.
    if (entry < 0 || entry >= app::kHistorySize) return plan;
    plan.action = JobEndAction::PutCommandText;
    plan.text = state.history->text[entry];
    return plan;
}

}  // namespace

// Works from the state alone and changes nothing; OnJobEnded carries the plan out.
JobEndPlan PlanJobEnd(const JobEndState& state) {
    switch (state.followUp) {
        case view::kFollowUpCloseWindow:
            return {.action = JobEndAction::CloseWindow};
        case view::kFollowUpCmdError:
            return FollowUpJob(state.cmdErrorText);
        case view::kFollowUpCmdAbort:
            return FollowUpJob(state.cmdAbortText);
        case view::kFollowUpAutoRepeat:
            return AutoRepeat(state);
        case view::kFollowUpRepeat:
            return {.action = JobEndAction::PostListCommand, .clearListJob = true};
        case view::kFollowUpJogEnded:
            return {.action = state.anyJogAxisHeld ? JobEndAction::RestartJog : JobEndAction::Nothing};
        default:
            // A code with no case above gives the default plan: no action and no flag cleared.
            return {};
    }
}

}  // namespace uicore
