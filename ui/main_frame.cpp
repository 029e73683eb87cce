// The main frame: its creation, the Exit command and the close sequence.
#include "ui/main_frame.h"

#include <QCloseEvent>

#include "app/texts/texts.h"
#include "motion/state.h"
#include "platform/operator_services.h"
#include "ui/core/run_control_close.h"
#include "ui/status_bar.h"
#include "ui/toolbars.h"

namespace {

bool AskQuitWhileRunning() {
    return platform::GetOperatorPrompt().AskYesNo(
        TranslateText("Machine is still running, really quit?"), "", platform::BoxIcon::Warning);
}

}  // namespace

CMainFrame::CMainFrame() : m_View(new CncView(m_Document, this)), m_AskQuit(AskQuitWhileRunning) {
    setObjectName(ui::kFrameClassName);
    setCentralWidget(m_View);
    PlaceFrame();
    CreatePositionPanel();
    RegisterFrameCommands();
    RegisterViewCommands();
    CreateBars();
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::BringToFront() {
    showNormal();
    raise();
    activateWindow();
}

void CMainFrame::OnAppExit() { close(); }

// Every thread leaves its loop once the keep-running flag drops; the waits for them are
// bounded so a stuck thread never keeps the window from closing.
void CMainFrame::closeEvent(QCloseEvent* event) {
    if (g_JogContinuous.load() != 0) {
        event->ignore();
        return;
    }
    if (g_JobThread.load() != nullptr) {
        if (!m_AskQuit()) {
            event->ignore();
            return;
        }
        m_View->StopJob();
    }
    g_AppRunning.store(0);
    if (m_OnClosing) {
        m_OnClosing();
    }
    uicore::WaitForThreadsAtClose();
    event->accept();
}
