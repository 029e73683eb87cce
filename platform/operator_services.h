// What machine logic asks of the operator's screen: message boxes and questions, the
// number input, posted view messages and program launches.
//
// Machine logic never includes the screen's toolkit; it calls these interfaces, which
// the screen implements and tests replace with recorders. Until the screen registers
// its implementations, safe ones stand in: every box is answered as if abandoned and
// nothing is posted or started, so code that runs before the screen exists never blocks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class BoxButtons : uint8_t { Ok, OkCancel, YesNo };
enum class BoxIcon : uint8_t { None, Information, Warning, Error, Question };
enum class BoxAnswer : uint8_t { Ok, Cancel, Yes, No };

struct BoxStyle {
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
    // Boxes of start-up and of the position files have no owner; most others are owned
    // by the main window.
    bool ownedByMainWindow = true;
};

// The answer of a box nobody answered: Cancel, or No for a Yes/No box.
BoxAnswer AbandonedAnswer(BoxButtons buttons);

// Every call may come from any thread and blocks until the operator answers. An
// implementation runs the box on the screen's thread and may abandon a waiting call when
// the program closes; the call then returns AbandonedAnswer (or no text).
class OperatorPrompt {
public:
    virtual ~OperatorPrompt() = default;

    // Texts arrive translated and are shown as they stand, never used as a format.
    virtual BoxAnswer MessageBox(std::string_view text, std::string_view caption,
                                 BoxStyle style) = 0;

    // The number input of a running job: the prompt above a text field preset with
    // `defaultValue`. The text typed when the operator accepts, nothing on Cancel.
    virtual std::optional<std::string> InputText(std::string_view prompt,
                                                 std::string_view defaultValue) = 0;

    // A Yes/No box: true only for Yes.
    bool AskYesNo(std::string_view text, std::string_view caption,
                  BoxIcon icon = BoxIcon::Question, bool ownedByMainWindow = true);
};

// The message that carries a menu command to the view; wParam is the command id.
inline constexpr uint32_t kCommandMessage = 0x0111;

// Messages to the main view, queued in order and handled on the screen's thread. Safe
// from any thread; Post never waits for the view.
class ViewPost {
public:
    virtual ~ViewPost() = default;

    // False when the message could not be queued (no view).
    virtual bool Post(uint32_t message, intptr_t wParam, intptr_t lParam) = 0;

    // The message handled on the screen's thread, after the messages posted before it,
    // while the caller waits; on the screen's thread itself, at once. False when it was
    // not handled: no view, or the program's close abandoned it before or while it
    // waited (every later send is refused too), so a worker never outlives the screen
    // in a send. A poster without a screen thread handles nothing: false.
    virtual bool Send(uint32_t, intptr_t, intptr_t) { return false; }

    // A menu command, as if chosen from the menu.
    bool PostCommand(int commandId) { return Post(kCommandMessage, commandId, 0); }
};

// Starts outside programs without waiting for them.
class Launcher {
public:
    virtual ~Launcher() = default;

    // Starts `program` with `args` (each one argument as it stands, never through a shell)
    // in the current folder `folder`. True once the program runs.
    virtual bool Start(std::string_view program, const std::vector<std::string>& args,
                       std::string_view folder) = 0;
};

// The implementations machine logic reaches. Null puts the safe stand-in back. The
// caller keeps a registered object alive until it is replaced.
void SetOperatorPrompt(OperatorPrompt* prompt);
void SetViewPost(ViewPost* view);
void SetLauncher(Launcher* launcher);

OperatorPrompt& GetOperatorPrompt();
ViewPost& GetViewPost();
Launcher& GetLauncher();

}  // namespace platform
