// The view: its creation, its first update, its worker threads and the messages it gets.
#include "ui/view/cnc_view.h"

#include "data/settings/settings_screen.h"
#include "data/settings/settings_startup.h"
#include "data/state/run_state.h"
#include "devices/ad_monitor.h"
#include "devices/gas_link.h"
#include "devices/pendant_input.h"
#include "motion/cardlink/card_link.h"
#include "motion/display/view_messages.h"
#include "platform/operator_services.h"
#include "ui/windows/ad_monitor_window.h"
#include "ui/view/cnc_doc.h"
#include "ui/view/cnc_view_files.h"
#include "ui/view/cnc_view_job_info.h"
#include "ui/view/cnc_view_path_commands.h"
#include "ui/view/cnc_view_positions.h"
#include "ui/view/cnc_view_run.h"
#include "ui/view/command_window_messages.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/jobs/job_time_log.h"
#include "ui/core/viewer/path_recording.h"
#include "ui/windows/gas_console_window.h"
#include "ui/panels/height_panels.h"
#include "ui/windows/job_windows.h"
#include "ui/panels/positions_strip.h"
#include "ui/viewer/view_pane.h"

namespace {
// Builds the view's child windows, connects their callbacks to the document and the command
// handling, and dispatches the messages that reach the view. The constructor makes the windows,
// and OnInitialUpdate later adds the button set and starts the timer, once only. Each message
// enters HandlePostedMessage and is offered to one handler after another until one returns true.
// Commands from the command display and the timer join the same path through SendCommand, so they
// are handled before the call returns.
constexpr int kCommandLinePitchPx = 21;
}  // namespace

CncView::CncView(CncDoc& document, QWidget* parent) : QWidget(parent), m_Document(document) {
    setObjectName("CncView");
    // The layout is read before any window is created and before g_ScreenLayout is used for the
    // command area below.
    ReadLayoutFile();
    CreateAdMonitorWindow(this);
    // The callback may be handed out before SetView below, because SubmitCommand does nothing
    // until the document has its view.
    CreateHeightPanels(this, [this](const std::string& line) { m_Document.SubmitCommand(line, 1, 1); });
    CreateJobWindows(this);
    uicore::RegisterJobTimeHooks();
    CreateAutoGasWindow(this);
    m_Document.SetView(this);
    m_CmdDisplay.SetTargets({[this](int commandId) { SendCommand(commandId); },
                             [this](uint32_t message, intptr_t wParam) { HandlePostedMessage(message, wParam, 0); }});
    m_CmdDisplay.CreateCommandEdit(this);
    m_CmdDisplay.CreateMessageList(this);
    const ScreenRect& command = g_ScreenLayout.rects[1];
    // Whole lines only: a command area 110 pixels high gives 110 / 21 = 5 lines, and the remaining
    // 5 pixels stay unused.
    m_CmdDisplay.SetVisibleLineCount((command.bottom - command.top) / kCommandLinePitchPx);
    m_Timer.SetCommandTarget([this](int commandId) { SendCommand(commandId); });
    // This must follow CreateMessageList, so that the timer receives the list just made.
    m_Timer.SetMessageList(m_CmdDisplay.List());
    m_Timer.SetRefreshHook([this] {
        // The button set does not exist until OnInitialUpdate creates it.
        if (m_ButtonSet != nullptr) m_ButtonSet->Refresh();
        UpdateSliderStatus();
        if (g_AutoGasWindow != nullptr) g_AutoGasWindow->RefreshStatus();
    });
    WatchApplicationState();
    ConnectPendant();
    CCncPositionsDisp::Targets strip;
    strip.editEntry = [this](int command, int index) {
        (command == uicore::cmd::kHomePositions ? m_Chosen.home : m_Chosen.position) = index;
        // The command carries no index of its own, so the chosen one is stored in m_Chosen before
        // it is sent.
        SendFrameCommand(command);
    };
    // Direct 0 sends the line through the command line, unlike the height panels' lines, which
    // pass direct 1.
    strip.submit = [this](const std::string& line) { m_Document.SubmitCommand(line, 0, 1); };
    strip.focusMain = [this] { setFocus(); };
    m_PositionsStrip = CreatePositionsStrip(this, std::move(strip));
    // New positions: the path view draws anew next time, and the strip lists them.
    WatchPositionsSaves(this, [this] {
        if (m_GraphicPane != nullptr && g_PreviewMode.load() == 0) InvalidateDrawCache();
        if (m_PositionsStrip != nullptr) m_PositionsStrip->RefillPositions();
    });
}

void CncView::OnInitialUpdate() {
    update();
    // Later calls only ask for a repaint. A second pass would build the button set and start the
    // timer again.
    if (g_StartupPhase.load() != 0) return;
    if (m_GraphicPane != nullptr) {
        m_GraphicPane->DeleteDrawFile();
        m_GraphicPane->BuildPathView(0, 0);
    }
    CreateButtonSet();
    // The timer starts after the button set is made, and the phase changes last, when the setup
    // above is complete.
    m_Timer.Start();
    g_StartupPhase = 1;
}

bool CncView::HandleWorkerMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
    switch (message) {
        case view::UM_TICK:
            // The demo engine's interrupt: one engine step per tick; -1, -1 ends the thread.
            if (wParam == 0) {
                g_DriverLink.SimulateInterrupt();
            } else if (wParam == -1 && lParam == -1) {
                m_Ticker.Stop();
            }
            return true;
        case view::UM_RPTCMD_PRESS: PressRepeatButton(static_cast<int>(wParam), static_cast<int>(lParam)); return true;
        case view::UM_RPTCMD_RELEASE: ReleaseRepeatButton(static_cast<int>(wParam)); return true;
        // Key codes of the keypad and the pendant press and release the panel's buttons.
        case view::UM_PANEL_KEYCODE:
            // The key code travels in lParam; without a button set the message is used up
            // silently.
            if (m_ButtonSet != nullptr) m_ButtonSet->OnPanelKeyCode(static_cast<int>(lParam));
            return true;
        case view::UM_THC_CONTROL: OnThcControl(wParam, lParam); return true;
        case view::UM_LHC_CONTROL: OnLhcControl(wParam, lParam); return true;
        case view::UM_ADMON_METER:
            // (-1, -1): the meter's thread has ended, so joining it is quick.
            if (HandleAdMonitorMessage(wParam, lParam)) StopADMonitor();
            return true;
        case view::UM_AUTOGAS:
            if (HandleAutoGasMessage(wParam, lParam)) StopAutoGasLink();
            return true;
        default: break;
    }
    // What no case claims goes to the pendant, whose answer decides whether HandlePostedMessage
    // carries on.
    return HandlePendantMessage(m_Pendant, message, wParam, lParam);
}

// A direct call, not a post: the command has been handled when this returns, so it must be called
// on the screen's thread.
void CncView::SendCommand(int commandId) { HandlePostedMessage(platform::kCommandMessage, commandId, 0); }

void CncView::HandlePostedMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
    if (HandleWorkerMessage(message, wParam, lParam)) return;
    if (HandleInputMessage(message, wParam, lParam)) return;
    // Worker and input messages return above and are not counted, so a stream of UM_TICK leaves
    // m_PostedMessages unchanged. A message that no handler below takes is counted all the same.
    ++m_PostedMessages;
    if (HandleJogMessage(message, wParam, lParam)) return;
    if (HandleCommandWindowMessage(*this, message, wParam, lParam)) return;
    if (HandleRunMessage(*this, message, wParam, lParam)) return;
    if (HandlePathViewMessage(*this, message, wParam, lParam)) return;
    if (HandleFileMenuMessage(*this, message, wParam, lParam)) return;
    if (HandleJobInfoMessage(*this, message, wParam)) return;
    // The last handler in the chain; a message it declines is dropped without notice.
    if (HandlePositionMenuMessage(*this, message, wParam, lParam)) return;
}
