// The empty view.
#include "ui/cnc_view.h"

#include "app/settings_screen.h"
#include "motion/view_messages.h"
#include "platform/operator_services.h"
#include "ui/cnc_doc.h"
#include "ui/cnc_view_run.h"

namespace {
// Sets up the command window and passes both posted messages and sent menu commands through one
// counting handler. The run handling gets each message first, and what it leaves is checked for
// the command line lock.
constexpr int kCommandLinePitchPx = 21;
}  // namespace

CncView::CncView(CncDoc& document, QWidget* parent) : QWidget(parent), m_Document(document) {
    setObjectName("CncView");
    m_Document.SetView(this);
    m_CmdDisplay.SetTargets({[this](int commandId) { SendCommand(commandId); },
                             [this](uint32_t message, intptr_t wParam) { HandlePostedMessage(message, wParam, 0); }});
    m_CmdDisplay.CreateCommandEdit(this);
    m_CmdDisplay.CreateMessageList(this);
    const ScreenRect& command = g_ScreenLayout.rects[1];
    // The division drops a partial line: a box 100 pixels high gives 4 lines of 21.
    m_CmdDisplay.SetVisibleLineCount((command.bottom - command.top) / kCommandLinePitchPx);
}

void CncView::SendCommand(int commandId) { HandlePostedMessage(platform::kCommandMessage, commandId, 0); }

void CncView::HandlePostedMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
    ++m_PostedMessages;
    // A message taken here never reaches the lock test below.
    if (HandleRunMessage(*this, message, wParam, lParam)) return;
    if (message == view::UM_COMMAND_LINE_LOCK) m_CmdDisplay.LockCommandLine(wParam != 0);
}
