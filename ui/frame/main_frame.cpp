// The main frame: its creation, the Exit command and the close sequence.
#include "ui/frame/main_frame.h"

#include <QCloseEvent>
#include <QIcon>
#include <QTimer>

#include <chrono>

#include "data/settings/settings.h"
#include "data/texts/texts.h"
#include "digitize/laser_scan.h"
#include "digitize/manual_digitize.h"
#include "data/state/machine_busy.h"
#include "motion/run_control.h"
#include "motion/state.h"
#include "platform/operator_services.h"
#include "platform/files.h"
#include "motion/display/view_messages.h"
#include "ui/core/view/jog_control.h"
#include "ui/core/frame/main_window_front.h"
#include "ui/core/jobs/run_control_close.h"
#include "ui/core/panels/screen_layout.h"
#include "ui/panels/height_panels.h"
#include "ui/frame/status_bar.h"
#include "ui/panels/thc_window.h"
#include "ui/frame/toolbars.h"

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
    CreateGraphicPane();
    // The height panels the view made: lamps from the replay, THC Configuration.
    m_ReplayPanels.Add(&g_HeightPanelReplay);
    if (g_ThcWindow != nullptr) SetThcConfigurationTarget([] {
        if (g_ThcWindow != nullptr) g_ThcWindow->OnConfigButton();
    });
    RegisterFrameCommands();
    RegisterViewCommands();
    RegisterFileCommands();
    RegisterDialogCommands();
    RegisterInfoCommands();
    RegisterPositionCommands();
    RegisterDigitizeCommands();
    RegisterLaserScanCommands();
    CreateBars();
    ApplyLayoutWindowOptions();
}

CMainFrame::~CMainFrame() {
    uicore::SetMainWindowFrontTarget({});
    g_ManualDigitize.SetHooks({});
    g_LaserScan.hooks = {};
}

// The layout's icon, the command line's lock option, and the front option's placement on
// top of other windows while a job runs.
void CMainFrame::ApplyLayoutWindowOptions() {
    const std::string& icon = g_ScreenLayoutExtras.iconName;
    if (!icon.empty()) {
        setWindowIcon(QIcon(QString::fromStdString(platform::ResolvePath(platform::JoinPath(g_ProgramFolder, icon)))));
    }
    m_View->CommandWindow().SetCommandOption(g_ScreenLayoutExtras.commandOption);
    uicore::SetMainWindowFrontTarget([this](bool inFront) {
        if (inFront == windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return;
        const bool shown = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, inFront);
        if (shown) show();
    });
}

void CMainFrame::BringToFront() {
    showNormal();
    raise();
    activateWindow();
}

void CMainFrame::OnAppExit() { close(); }

namespace {
constexpr int kSignalCloseCheckMs = 10;
// Longer than any stop ramp and the end a stopped job writes: a job still not over by
// then (waiting in a box of its own) must not keep the program from ending.
constexpr auto kSignalJobEndLimit = std::chrono::seconds(30);
}  // namespace

void CMainFrame::CloseOnSignal() {
    if (m_ClosingOnSignal) return;
    m_ClosingOnSignal = true;
    if (g_JogContinuous.load() != 0) {
        m_View->HandlePostedMessage(view::UM_JOG_STOP, uicore::JogWord(uicore::kJogAllAxes, uicore::kJogAllAxes), 0);
    } else if (g_JobThread.load() != nullptr) {
        m_View->StopJob();
        // Stop leaves a follow-up command alone; a termination stops it too.
        if (IsMachineBusy()) RequestStop(1);
    }
    const auto limit = std::chrono::steady_clock::now() + kSignalJobEndLimit;
    auto* check = new QTimer(this);
    connect(check, &QTimer::timeout, this, [this, check, limit] {
        if (g_JobThread.load() != nullptr && std::chrono::steady_clock::now() < limit) return;
        check->stop();
        close();
    });
    check->start(kSignalCloseCheckMs);
}

// Every thread leaves its loop once the keep-running flag drops; the waits for them are
// bounded so a stuck thread never keeps the window from closing.
//
// A close during a screen jog releases every held axis, so the jog ramps down and its
// job ends like any other; a held key or a stuck pendant never keeps the program open.
void CMainFrame::closeEvent(QCloseEvent* event) {
    if (g_JogContinuous.load() != 0) {
        m_View->HandlePostedMessage(view::UM_JOG_STOP, uicore::JogWord(uicore::kJogAllAxes, uicore::kJogAllAxes), 0);
    }
    if (g_JobThread.load() != nullptr) {
        if (!m_ClosingOnSignal && !m_AskQuit()) {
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
