// The view's answers to the button panel: user, state, output, shell, menu and job
// command buttons, the jog-mode and rapid-mode buttons and the Transit and Jog menus.
#include "devices/keypad_terminal.h"
#include "machine/io_outputs.h"
#include "motion/display/view_messages.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/operator_services.h"
#include "ui/view/cnc_doc.h"
#include "ui/view/cnc_view.h"
#include "ui/core/view/jog_modes.h"
#include "ui/core/frame/shell_command.h"
#include "ui/panels/smart_button.h"

namespace {

// The job command button with this number has its command posted rather than sent;
// OnJobCommandButton tests for it.
constexpr int kJobCommandRestart = 5;

// A copy without a window counts as dark, so StateCommand then picks the second text and
// OnAuxOutButton asks for on.
int LitOf(const ButtonInfo& copy) { return copy.window != nullptr ? copy.window->Lit() : 0; }

// The command text of a two-state button: the third text while lit, the second while dark.
const std::string& StateCommand(const ButtonInfo& copy) { return LitOf(copy) != 0 ? copy.thirdText : copy.secondText; }

}  // namespace

void CncView::SendFrameCommand(int commandId) {
    // 0 stands for no command, so a button number that maps to nothing ends here.
    if (commandId == 0) return;
    if (m_RunFrameCommand) {
        m_RunFrameCommand(commandId);
        return;
    }
    // Without a frame target the view handles the command itself, before this returns.
    SendCommand(commandId);
}

// Cases that break hand the keyboard focus back to the view, so its keys work again after a click.
// Job commands, keypad outputs and unknown messages return early and leave the focus where it is.
void CncView::OnElementMessage(std::uint32_t message, const ButtonInfo& copy) {
    switch (message) {
        case view::UM_USERBTN: m_Document.SubmitCommand(copy.secondText, 1, 1); break;
        case view::UM_STATEBTN:
        case view::UM_VIRTINBTN: m_Document.SubmitCommand(StateCommand(copy), 1, 1); break;
        case view::UM_AUXOUT: OnAuxOutButton(copy); break;
        case view::UM_SHELLCMDBTN: OnShellCommandButton(copy); break;
        case view::UM_MENUBTN: SendFrameCommand(uicore::MenuButtonCommand(copy.number)); break;
        case view::UM_JOBCMD: OnJobCommandButton(copy); return;
        case view::UM_JOGMODE: {
            const std::string caption = copy.window != nullptr ? copy.window->text().toStdString() : std::string();
            uicore::OnJogModeButton(copy.number, caption.c_str());
            break;
        }
        case view::UM_RAPIDMODE: uicore::OnRapidModeButton(copy.number); break;
        case view::UM_KEYPADOUT: OnKeypadOut(true, copy.number); return;
        default: return;
    }
    FocusView();
}

void CncView::OnPanelMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) {
    HandlePostedMessage(message, wParam, lParam);
}

// State 0 makes the button submit its command text like a state button; any other state switches
// the output directly, without a command line.
void CncView::OnAuxOutButton(const ButtonInfo& copy) {
    if (copy.state == 0) {
        m_Document.SubmitCommand(StateCommand(copy), 1, 1);
        return;
    }
    if (copy.number < 1 || g_SharedMemory == nullptr) return;
    // Outputs are numbered from 1 on the buttons and from 0 in shared memory: button 3 uses index
    // 2. The check above keeps number 0 from becoming index -1.
    const int index = copy.number - 1;
    // The new level is the opposite of the lamp: a lit button asks for off, a dark one for on.
    SetAuxOutputBit(index, Load(g_SharedMemory, shm::OutputPort, index), LitOf(copy) == 0);
}

void CncView::OnShellCommandButton(const ButtonInfo& copy) {
    if (copy.secondText.empty()) return;
    uicore::ShellOpen(copy.secondText, copy.thirdText);
}

void CncView::OnJobCommandButton(const ButtonInfo& copy) {
    const int command = uicore::JobCommandButtonCommand(copy.number);
    if (command == 0) return;
    // Restart goes through the message queue, so it runs after this handler has returned; the
    // other commands run inside SendFrameCommand.
    if (copy.number == kJobCommandRestart) {
        platform::GetViewPost().PostCommand(command);
        return;
    }
    SendFrameCommand(command);
}

bool CncView::OnJogMenuCommand(int commandId) {
    const int mode = uicore::JogModeOfMenuCommand(commandId);
    if (mode == 0) return false;
    // Modes count from 1 and the check marks from 0, so mode 1 reads entry 0. A checked mode is
    // not pressed again, yet the command still counts as handled.
    if (m_ButtonSet != nullptr && uicore::g_JogMenuChecks[mode - 1] == 0) m_ButtonSet->PressJogModeButton(mode);
    return true;
}
