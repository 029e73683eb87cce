// The follow-up of each UM_JOB_ENDED lParam over the settings and options it reads.
#include <gtest/gtest.h>

#include <memory>

#include "data/texts/app_object.h"
#include "ui/core/jobs/job_end_rules.h"

namespace uicore {
namespace {

// A history whose newest entry is a typed line and whose last file entry is older.
std::unique_ptr<CommandHistory> MixedHistory() {
    auto history = std::make_unique<CommandHistory>();
    // Newest and lastFile are indexes into text. They differ here, so a plan that picks the wrong
    // one puts up the wrong text.
    history->newest = 4;
    history->lastFile = 2;
    history->text[2] = "PART.TAP";
    history->isFile[2] = 1;
    history->text[4] = "G0 X0";
    return history;
}

// Each row feeds one JobEndState to PlanJobEnd and checks the whole plan: the action, its text and
// both clear flags. A new follow-up code needs a row here, since a code without a rule gives
// Nothing, as 9 does.
TEST(JobEndRules, EachFollowUpCode) {
    const auto mixed = MixedHistory();
    auto empty = std::make_unique<CommandHistory>();
    // An index of -1 means there is no such entry; PlanJobEnd must test for it before it reads
    // text.
    empty->newest = -1;
    empty->lastFile = -1;
    const auto commands = [](intptr_t code) {
        // Both command texts are filled in, so code 1 answering with the abort text, or 2 with the
        // error text, would be caught.
        return JobEndState{.followUp = code, .cmdErrorText = "ERR.TAP", .cmdAbortText = "ABORT.TAP"};
    };
    // Code 3 repeats from the history. Setting 0 takes the newest entry of either kind, 1 the
    // newest job file. The state carries the history's pointer, so mixed and empty must outlive
    // the table.
    const auto repeat = [](const CommandHistory* history, int setting, bool oneShot, bool preview) {
        return JobEndState{.followUp = 3, .autoRepeatSetting = setting, .history = history,
                           .oneShotRepeat = oneShot, .autoPreview = preview};
    };
    struct Case {
        const char* name;
        JobEndState state;
        JobEndAction action;
        const char* text;
        bool clearAutoRepeat;
        bool clearListJob;
    };
    // The one-shot flag is cleared when one-shot and preview are both set, even if the empty
    // history leaves nothing to repeat. Without the preview the text is put up and the flag stays.
    // An emptied command text turns codes 1 and 2 into Nothing, whatever the other text holds.
    const Case cases[] = {
        {"nothing follows", commands(0), JobEndAction::Nothing, "", false, false},
        {"close", commands(-1), JobEndAction::CloseWindow, "", false, false},
        {"error command", commands(1), JobEndAction::RunFollowUp, "ERR.TAP", false, false},
        {"abort command", commands(2), JobEndAction::RunFollowUp, "ABORT.TAP", false, false},
        {"error command emptied", {.followUp = 1, .cmdAbortText = "ABORT.TAP"}, JobEndAction::Nothing, "", false, false},
        {"abort command emptied", {.followUp = 2, .cmdErrorText = "ERR.TAP"}, JobEndAction::Nothing, "", false, false},
        {"newest entry", repeat(mixed.get(), 0, false, false), JobEndAction::PutCommandText, "G0 X0", false, false},
        {"newest job file", repeat(mixed.get(), 1, false, false), JobEndAction::PutCommandText, "PART.TAP", false, false},
        {"no history", repeat(empty.get(), 0, false, false), JobEndAction::Nothing, "", false, false},
        {"no job file", repeat(empty.get(), 1, false, false), JobEndAction::Nothing, "", false, false},
        {"one-shot after a preview", repeat(mixed.get(), 0, true, true), JobEndAction::PutCommandText, "G0 X0", true, false},
        {"one-shot, no history", repeat(empty.get(), 0, true, true), JobEndAction::Nothing, "", true, false},
        {"one-shot without preview", repeat(mixed.get(), 0, true, false), JobEndAction::PutCommandText, "G0 X0", false, false},
        {"list", commands(4), JobEndAction::PostListCommand, "", false, true},
        {"jog, axis held", {.followUp = 5, .anyJogAxisHeld = true}, JobEndAction::RestartJog, "", false, false},
        {"jog released", {.followUp = 5}, JobEndAction::Nothing, "", false, false},
        {"unknown code", commands(9), JobEndAction::Nothing, "", false, false},
    };
    for (const Case& c : cases) {
        const JobEndPlan plan = PlanJobEnd(c.state);
        EXPECT_EQ(plan.action, c.action) << c.name;
        EXPECT_EQ(plan.text, c.text) << c.name;
        EXPECT_EQ(plan.clearAutoRepeat, c.clearAutoRepeat) << c.name;
        EXPECT_EQ(plan.clearListJob, c.clearListJob) << c.name;
    }
}

}  // namespace
}  // namespace uicore
