// What the view does after a job's end (UM_JOB_ENDED): the follow-up its lParam names,
// decided over the settings and options the view reads, so each case can be tested as a
// table without a window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct CommandHistory;

namespace uicore {

struct JobEndState {
    intptr_t followUp = 0;              // the lParam of UM_JOB_ENDED
    std::string_view cmdErrorText{};    // CMDERROR=
    std::string_view cmdAbortText{};    // CMDABORT=
    int autoRepeatSetting = 0;          // AUTOREPEAT=: 1 repeats the newest job file
    const CommandHistory* history = nullptr;
    bool oneShotRepeat = false;         // Auto Repeat was switched on for one repeat only
    bool autoPreview = false;
    bool anyJogAxisHeld = false;        // a jog key or button still holds an axis
};

enum class JobEndAction {
    Nothing,
    CloseWindow,      // the job named at start-up has ended: close as Exit does
    RunFollowUp,      // start `text` as a follow-up job
    PutCommandText,   // put `text` into the command line (Auto Repeat)
    PostListCommand,  // post the List command to the main window
    RestartJog,       // start the continuous jog again
};

struct JobEndPlan {
    JobEndAction action = JobEndAction::Nothing;
    std::string text{};
    bool clearAutoRepeat = false;  // clear Auto Repeat and its one-shot flag
    bool clearListJob = false;
};

JobEndPlan PlanJobEnd(const JobEndState& state);

}  // namespace uicore
