// The view's handling of UM_INPUT_EVENT: a met input wait, the pause, continue, command,
// start and cancel-wait inputs, and the pause an input stop condition made. The input
// monitor's pending flag is cleared once the event is handled, so the next can come.
//
// Screen thread.
#pragma once

#include <cstdint>
#include <string>

namespace uicore {

// What the handler needs of the view.
class InputEventScreen {
public:
    virtual ~InputEventScreen() = default;
    // UM_JOG_STOP for every axis, handled before this returns.
    virtual void StopAllJogs() = 0;
    // SubmitCommand: `text` through the command line (`direct` 0) or directly.
    virtual void SubmitCommand(const std::string& text, int direct, int showLines) = 0;
    // A command sent to the main window (Run).
    virtual void SendMainCommand(int commandId) = 0;
};

void OnInputEvent(InputEventScreen& screen, std::intptr_t wParam, std::intptr_t lParam);

}  // namespace uicore
