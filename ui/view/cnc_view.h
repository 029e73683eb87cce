// The operator screen's one view: the command window, the 1 ms timer that paces the
// screen side, the worker threads it starts and the private messages it handles. The
// panels of the layout file join it as they are built.
#pragma once

#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

#include "ui/panels/button_set.h"
#include "ui/view/cnc_view_positions.h"
#include "ui/view/cnc_view_timer.h"
#include "ui/view/command_window.h"
#include "ui/core/panels/slider_status.h"
#include "ui/core/view/view_workers.h"
#include "ui/frame/demo_ticker.h"
#include "ui/view/view_pendant.h"

class CncDoc;
class CViewDisp;
class CCncPositionsDisp;

class CncView : public QWidget, public ButtonSetTarget {
    Q_OBJECT
public:
    CncView(CncDoc& document, QWidget* parent = nullptr);

    CncDoc& GetDocument() const { return m_Document; }

    // A message posted to the view (platform::ViewPost), handled on the screen's thread.
    // Each one but the worker threads' (a hundred ticks a second in demo mode) is
    // counted, so a poster can be seen to reach it.
    void HandlePostedMessage(uint32_t message, intptr_t wParam, intptr_t lParam);
    int PostedMessageCount() const { return m_PostedMessages; }

    // The command line and the message list.
    CCmdDisplay& CommandWindow() { return m_CmdDisplay; }
    // A menu command sent, not posted: handled before this returns.
    void SendCommand(int commandId);

    // Run, stop, pause and the end of a job (cnc_view_run.cpp). Screen thread only.
    // Run (32770): resumes a pause, or starts the submitted or command-line text as a job.
    void RunCommand();
    // Stop (32773): stop request 1 while a job runs (a follow-up job only once paused).
    void StopJob();
    // Pause/Resume (32774): ends a dwell wait, resumes a pause, stops a jog or pauses.
    void PauseResumeJob();
    // The import menu's drawing, after its file dialogs: the import dialog writes `job`.
    void ImportDrawing(bool hpgl, const std::string& drawing, const std::string& job);
    // UM_JOB_ENDED: drops the ended job thread and runs the follow-up lParam names.
    void OnJobEnded(intptr_t wParam, intptr_t lParam);

    // The first update: the 1 ms timer starts and the start-up phase becomes 1, so the
    // timer's start-up job and command duties begin. Runs once.
    void OnInitialUpdate();
    // The graphic pane, when the layout has one: its draw file is cleared and an empty
    // path view built at the first update.
    void SetGraphicPane(CViewDisp* pane) { m_GraphicPane = pane; }
    CViewDisp* GraphicPane() const { return m_GraphicPane; }
    // The view's worker threads in the order of the start table (input monitor, control
    // library poller, demo ticker in demo mode, watchdog toggle, the A/D meter, the torch
    // and laser height loops, the pendant, the keypad terminal and the serial remote when
    // configured); stopped before the card
    // link goes at the exit, and at the latest with the view (cnc_view_workers.cpp).
    void StartWorkerThreads();
    void StopWorkerThreads();
    uicore::ViewWorkers& Workers() { return m_Workers; }
    CncViewTimer& Timer() { return m_Timer; }

    // Stored positions: the strip's chosen entries and the strip itself (null when the
    // layout places none).
    ChosenPositions& Chosen() { return m_Chosen; }
    CCncPositionsDisp* PositionsStrip() const { return m_PositionsStrip; }

    // The button panel of the layout file; null before the first update.
    CButtonSet* ButtonSet() const { return m_ButtonSet; }
    // Where main-window commands go (the frame's commands); without one, to the view.
    void SetFrameCommandTarget(std::function<bool(int)> run) { m_RunFrameCommand = std::move(run); }
    bool HasFrameCommandTarget() const { return static_cast<bool>(m_RunFrameCommand); }
    // A command to the main window, which routes it to the view.
    void SendFrameCommand(int commandId);

    // The button panel's messages (cnc_view_buttons.cpp).
    void OnElementMessage(std::uint32_t message, const ButtonInfo& copy) override;
    void OnPanelMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) override;
    void FocusView() override { setFocus(); }
    // The Transit and Jog menu commands 32781 to 32788: press their mode's button unless
    // that mode is checked already. False for other commands.
    bool OnJogMenuCommand(int commandId);

    // Jogs, the override keys and keypad plus and minus (cnc_view_jog.cpp): UM_JOG_START,
    // UM_JOG_STOP, UM_APP_DEACTIVATED and commands 32826 to 32832; false for others.
    bool HandleJogMessage(uint32_t message, intptr_t wParam, intptr_t lParam);
    // The held axes' continuous jog again, after the jog's job ended.
    void RestartContinuousJog();
    // The refresh's sliders (the panel's slots) and their status texts.
    void UpdateSliderStatus();

    // The height control loops' messages (cnc_view_height.cpp): UM_THC_CONTROL 1 shows the
    // arc voltage, 2 the adopted target; UM_LHC_CONTROL 1 the input voltage, 2 the target.
    // Each only when its panel exists; other values do nothing.
    void OnThcControl(intptr_t wParam, intptr_t lParam);
    void OnLhcControl(intptr_t wParam, intptr_t lParam);

protected:
    // The main colour, the background bitmap at the top-left and the Borders option's
    // etched edges along the top and the bottom (cnc_view_paint.cpp).
    void paintEvent(QPaintEvent* event) override;

private:
    void OnKeypadKey(int sign, bool shift);
    // UM_INPUT_EVENT, UM_CONTROL_LIBRARY, UM_KEYPAD_EVENT and UM_SERIAL_MPG
    // (cnc_view_workers.cpp); false for others.
    bool HandleInputMessage(uint32_t message, intptr_t wParam, intptr_t lParam);
    void OnKeypadEvent(intptr_t wParam, intptr_t lParam);
    void WatchApplicationState();
    // The pendant's continuous jog, jog flags and spindle slider steps.
    void ConnectPendant();

    // Reads CncScrn.ini from the program folder and reports what is wrong with it
    // (cnc_view_layout.cpp).
    void ReadLayoutFile();
    // Builds the button panel and selects its start jog and rapid modes.
    void CreateButtonSet();
    void OnAuxOutButton(const ButtonInfo& copy);
    void OnShellCommandButton(const ButtonInfo& copy);
    void OnJobCommandButton(const ButtonInfo& copy);

    // The messages of the timer's duties and the worker threads (UM_TICK, the repeat
    // buttons); false for any other message.
    bool HandleWorkerMessage(uint32_t message, intptr_t wParam, intptr_t lParam);

    CncDoc& m_Document;
    CCmdDisplay m_CmdDisplay;
    CncViewTimer m_Timer;
    DemoTicker m_Ticker;
    uicore::ViewWorkers m_Workers;
    uicore::SliderStatus m_SliderStatus;
    ViewPendant m_Pendant{*this};
    CButtonSet* m_ButtonSet = nullptr;
    CViewDisp* m_GraphicPane = nullptr;
    ChosenPositions m_Chosen;
    CCncPositionsDisp* m_PositionsStrip = nullptr;
    std::function<bool(int)> m_RunFrameCommand;
    int m_PostedMessages = 0;
    // Loaded at the first paint that finds the file, then kept for the program's life.
    QPixmap m_BackgroundPicture;
};
