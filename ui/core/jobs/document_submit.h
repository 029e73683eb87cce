// SubmitCommand: how a program line or a job file name from a button, a dialog, a device
// or the watched folder reaches the view's run command.
//
// The text travels either directly (kept here for the run command) or through the
// command line; the run command runs synchronously inside the submit, so the direct text
// never outlives one call.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The direct text of g_SubmitState (data/settings/settings_runtime.h): written by the submit, read
// by the run command, both on the screen thread.
extern std::string g_SubmitText;

namespace uicore {

// The view as the submit sees it.
class SubmitView {
public:
    virtual ~SubmitView() = default;
    // Puts the text into the command line, selected.
    virtual void SetCommandText(const std::string& text) = 0;
    // The run command, handled before this returns.
    virtual void SendRunCommand() = 0;
};

// Hands `text` to the run command: directly when `direct` is 1, else through the command
// line. `showLines` 1 echoes the job's lines to the screen, 0 runs them unseen (jogs).
// Nothing happens while motion from a job is queued or running. Screen thread only.
void SubmitCommand(SubmitView& view, std::string_view text, int direct, int showLines);

// The run command's side: the submitted text when the last submit was direct (the flag
// is cleared), or nothing when the command line holds the text to run.
std::optional<std::string> TakeDirectText();

void ResetSubmitText();

}  // namespace uicore
