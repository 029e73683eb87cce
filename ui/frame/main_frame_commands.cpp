// The main frame's place and bars, its own commands and the commands it hands to the
// view, and the idle-time update of menu, toolbar and status bar states.
#include <QMenuBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>

#include "data/texts/app_object.h"
#include "data/state/machine_busy.h"
#include "data/settings/settings.h"
#include "data/settings/settings_folders.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_screen.h"
#include "digitize/manual_digitize.h"
#include "jobs/job_runner.h"
#include "platform/operator_services.h"
#include "ui/core/panels/button_panel_rules.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/view/jog_modes.h"
#include "ui/frame/main_frame.h"
#include "ui/frame/menus.h"
#include "ui/panels/position_panel.h"
#include "ui/frame/status_bar.h"
#include "ui/frame/toolbars.h"
#include "ui/core/viewer/path_recording.h"
#include "ui/viewer/view_pane.h"

namespace cmd = uicore::cmd;
using uicore::CommandState;

namespace {

constexpr int kIdlePeriodMs = 100;
// The main window rectangle and the position panel's rectangle of the screen layout.
constexpr int kMainWindowRect = 3;
constexpr int kPositionRect = 2;

CommandState Checked(bool enabled, bool checked) { return {enabled, true, checked}; }

// The frame, edges included, stands at the main window rectangle's left and top, as wide
// as its right value and as high as its bottom value.
QRect FrameRect() {
    const ScreenRect& placement = g_ScreenLayout.rects[kMainWindowRect];
    const bool set = placement.right > 0 && placement.bottom > 0;
    return QRect(placement.left, placement.top, set ? placement.right : ui::kDefaultFrameWidth,
                 set ? placement.bottom : ui::kDefaultFrameHeight);
}

}  // namespace

void CMainFrame::PlaceFrame() {
    setGeometry(FrameRect());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
}

// The window's edges are known once it shows: the client area shrinks by them so the
// whole frame covers the rectangle.
void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_Placed) return;
    m_Placed = true;
    const QRect target = FrameRect();
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    setGeometry(target.adjusted(client.left() - frame.left(), client.top() - frame.top(),
                                client.right() - frame.right(), client.bottom() - frame.bottom()));
}

// The panel is the view's child on the layout's position rectangle; the view's timer
// replays into it and refreshes it.
void CMainFrame::CreatePositionPanel() {
    m_PositionPanel = new CPosDisp(m_View);
    const ScreenRect& r = g_ScreenLayout.rects[kPositionRect];
    m_PositionPanel->setGeometry(r.left, r.top, r.right, r.bottom);
    m_PositionPanel->SetFocusTarget(m_View);
    m_PositionPanel->show();
    m_ReplayPanels.Add(m_PositionPanel);
    m_View->Timer().SetReplayPanels(&m_ReplayPanels);
}

// The pane on the layout's viewer rectangle, when the layout has a valid Viewer record:
// it takes the path view's records, the tool marker, and records the jobs' moves.
void CMainFrame::CreateGraphicPane() {
    if (!g_ScreenLayoutExtras.paneEnabled) return;
    m_GraphicPane = new CViewDisp(g_DrawFile, m_View);
    const ScreenRect& r = g_ScreenLayout.rects[uicore::kLayoutViewerRect];
    m_GraphicPane->setGeometry(r.left, r.top, r.right, r.bottom);
    m_GraphicPane->show();
    m_ReplayPanels.Add(m_GraphicPane);
    m_PositionPanel->SetToolMarkerTarget([pane = m_GraphicPane](float x, float y) { pane->SetToolMarker(x, y); });
    m_View->SetGraphicPane(m_GraphicPane);
    InstallPathRecording();
}

void CMainFrame::CreateBars() {
    const auto run = [this](int id) { RunCommand(id); };
    ui::BuildMenuBar(menuBar(), m_Commands, run);
    if (!CMorvexApp::HasSettingsEditor()) ui::RemoveMenuCommand(menuBar(), cmd::kMachineSettings);
    ui::InstallAccelerators(this, run);
    m_Toolbars = std::make_unique<ui::FrameToolbars>(this, run);
    m_ToolbarState = uicore::InitialToolbars(g_ToolbarSize, g_ToolbarHidden);
    ApplyToolbarState();
    m_StatusBar = std::make_unique<ui::FrameStatusBar>(statusBar());
    m_IdleTimer = new QTimer(this);
    m_IdleTimer->setInterval(kIdlePeriodMs);
    connect(m_IdleTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandUi);
    m_IdleTimer->start();
    UpdateCommandUi();
}

bool CMainFrame::RunCommand(int id) { return m_Commands.Run(id); }

QToolBar* CMainFrame::GetMainToolBar() const { return m_Toolbars->Main(m_ToolbarState.size); }

void CMainFrame::UpdateCommandUi() {
    UpdateRunButton();
    ui::UpdateCommandActions(m_Toolbars->Actions(), m_Commands);
    m_StatusBar->Refresh();
}

void CMainFrame::ApplyToolbarState() {
    g_ToolbarSize = m_ToolbarState.size;
    g_ToolbarHidden = m_ToolbarState.mainHidden;
    m_Toolbars->Apply(m_ToolbarState);
}

void CMainFrame::RegisterFrameCommands() {
    m_Commands.Register(cmd::kToolbarMain, [this] {
        uicore::ToggleMainToolbar(m_ToolbarState);
        ApplyToolbarState();
    }, [this] { return Checked(true, m_ToolbarState.mainVisible[m_ToolbarState.size]); });
    for (int size : {uicore::kToolbarSizeSmall, uicore::kToolbarSizeLarge}) {
        const int id = size == uicore::kToolbarSizeSmall ? cmd::kToolbarSmall : cmd::kToolbarLarge;
        m_Commands.Register(id, [this, size] {
            uicore::ChangeToolbarSize(m_ToolbarState, size);
            ApplyToolbarState();
        }, [this, size] { return Checked(true, m_ToolbarState.size == size); });
    }
    for (int id : {cmd::kDigitizeToolbar, cmd::kDigitizeManual}) {
        m_Commands.Register(id, [this] {
            if (IsMachineBusy()) return;
            uicore::ToggleDigitizeToolbar(m_ToolbarState, g_ManualDigitize.Active());
            ApplyToolbarState();
        }, [this] { return Checked(!IsMachineBusy(), m_ToolbarState.digitizeVisible[m_ToolbarState.size]); });
    }
    m_Commands.Register(cmd::kHelpTopics, [this] { OnHelpTopics(); });
    m_Commands.Register(cmd::kExit, [this] { OnAppExit(); });
}

// The desktop's opener shows the help file, as the shell's open verb does; a file that
// cannot be opened reports nothing.
void CMainFrame::OnHelpTopics() {
    platform::GetLauncher().Start("xdg-open", {g_HelpFile}, g_ProgramFolder);
}

// Commands the view handles reach it as sent commands; each is listed here once its
// handler exists.
void CMainFrame::RegisterViewCommands() {
    for (int id : {cmd::kRun, cmd::kStop, cmd::kPause, cmd::kOverrideUp, cmd::kOverrideDown, cmd::kOverrideNormal,
                   cmd::kPadPlus, cmd::kPadMinus, cmd::kShiftPadPlus, cmd::kShiftPadMinus}) {
        m_Commands.Register(id, [this, id] { m_View->SendCommand(id); });
    }
    m_Commands.Register(cmd::kSingleStep, [this] { m_View->SendCommand(cmd::kSingleStep); },
                        [] { return Checked(true, g_SingleStepState != 0); });
    // The Transit and Jog menus: each mode only while the layout gives it a button.
    for (int id = cmd::kTransitSlow; id <= cmd::kJogCustom; ++id) {
        const int mode = uicore::JogModeOfMenuCommand(id);
        m_Commands.Register(id, [this, id] { m_View->OnJogMenuCommand(id); }, [mode] {
            return Checked(uicore::g_JogModeAvailable[mode - 1] != 0, uicore::g_JogMode == mode);
        });
    }
    m_View->SetFrameCommandTarget([this](int id) { return RunCommand(id); });
}
