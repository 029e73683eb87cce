// The controller's main window: the frame around the one view with its menus,
// accelerators, toolbars and status bar, its own commands (toolbars, digitizing toolbar,
// help, exit) and the closing rules (no close during a screen jog, a question while a
// job runs, then the keep-running flag dropped for the worker threads).
#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

#include "ui/view/cnc_doc.h"
#include "ui/view/cnc_view.h"
#include "ui/core/frame/frame_commands.h"
#include "ui/core/frame/frame_toolbars.h"
#include "ui/core/view/replay_panel_set.h"

class CPosDisp;
class CViewDisp;
class QTimer;
class QToolBar;

namespace ui {
class FrameStatusBar;
class FrameToolbars;
}  // namespace ui

namespace ui {
// The window class a second start looks for.
constexpr char kFrameClassName[] = "MorvexClassName";
constexpr int kDefaultFrameWidth = 655;
constexpr int kDefaultFrameHeight = 480;
}  // namespace ui

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    CncDoc& Document() { return m_Document; }
    CncView* View() const { return m_View; }

    // Brings the window to the front (a second start asked for it).
    void BringToFront();

    // The question asked when the window closes while a job runs; true: quit. Replaced by
    // tests.
    void SetQuitQuestion(std::function<bool()> ask) { m_AskQuit = std::move(ask); }

    // Called once the window agrees to close, before it goes (boxes still open are
    // abandoned there).
    void SetOnClosing(std::function<void()> closing) { m_OnClosing = std::move(closing); }

    // The Exit command: the same as closing the window.
    void OnAppExit();
    // A termination signal: nobody may be at the screen to answer the quit question, and
    // the machine must not move on meanwhile. A running job is stopped as Stop does; once
    // its thread has written its end (positions saved), the window closes without asking.
    void CloseOnSignal();

    // Where THC Configuration hands its command: the torch height panel, once it exists.
    // Without one the command reports that the feature is not set up.
    void SetThcConfigurationTarget(std::function<void()> configure) { m_ThcConfigure = std::move(configure); }

    // Runs a command of the menus, accelerators and toolbars: true when it is registered
    // and enabled (a command whose work is not built stays disabled).
    bool RunCommand(int id);
    uicore::FrameCommands& Commands() { return m_Commands; }
    // Brings menu, toolbar and status bar states up to date, as the idle time does.
    void UpdateCommandUi();

    CPosDisp* PositionPanel() const { return m_PositionPanel; }
    // The graphic pane; null when the layout has no valid Viewer record.
    CViewDisp* GraphicPane() const { return m_GraphicPane; }
    ui::FrameToolbars& Toolbars() { return *m_Toolbars; }
    // The main toolbar of the current size.
    QToolBar* GetMainToolBar() const;
    ui::FrameStatusBar& StatusPanes() { return *m_StatusBar; }
    const uicore::ToolbarState& ToolbarState() const { return m_ToolbarState; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PlaceFrame();
    void ApplyLayoutWindowOptions();
    void CreateBars();
    void CreatePositionPanel();
    void CreateGraphicPane();
    void RegisterFrameCommands();
    void RegisterViewCommands();
    // Job file, option and unit commands, About, and the Run button's swap (main_frame_file_commands.cpp).
    void RegisterFileCommands();
    void UpdateRunButton();
    void OnAbout();
    void OnImport(bool hpgl);
    // Buttons, D/A Calibration and THC Configuration (main_frame_dialog_commands.cpp).
    void RegisterDialogCommands();
    // Properties and Simulation sheets, I/O monitors, Log Time Totals (main_frame_info_commands.cpp).
    void RegisterInfoCommands();
    void RegisterDigitizeCommands();
    void OnDigitizeStart();
    // Run Scan, Reprocess Data and the laser scan's dialogs and image (main_frame_laser_commands.cpp).
    void RegisterLaserScanCommands();
    void ApplyToolbarState();
    void OnHelpTopics();
    // Positions, tools, local coordinates, restart and position information
    // (main_frame_position_commands.cpp).
    void RegisterPositionCommands();

    CncDoc m_Document;
    CncView* m_View;
    CPosDisp* m_PositionPanel = nullptr;
    CViewDisp* m_GraphicPane = nullptr;
    ReplayPanelSet m_ReplayPanels;
    uicore::FrameCommands m_Commands;
    uicore::ToolbarState m_ToolbarState;
    std::unique_ptr<ui::FrameToolbars> m_Toolbars;
    std::unique_ptr<ui::FrameStatusBar> m_StatusBar;
    QTimer* m_IdleTimer = nullptr;
    bool m_Placed = false;
    // A termination signal closes the window: the close asks nothing.
    bool m_ClosingOnSignal = false;
    std::function<bool()> m_AskQuit;
    std::function<void()> m_ThcConfigure;
    std::function<void()> m_OnClosing;
};
