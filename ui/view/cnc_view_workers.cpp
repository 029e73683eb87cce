// The view's worker threads and their messages: the start table, the input monitor's
// events, the control library's events, the pendant's requests, and the application's
// loss of activation.
#include <QEvent>
#include <QGuiApplication>
#include <QtGui/qevent.h>

#include <chrono>

#include "data/settings/settings_startup.h"
#include "data/texts/app_object.h"
#include "devices/ad_monitor.h"
#include "devices/gas_link.h"
#include "devices/height_threads.h"
#include "devices/keypad_terminal.h"
#include "devices/pendant_thread.h"
#include "devices/serial_remote.h"
#include "devices/serial_remote_requests.h"
#include "digitize/laser_scan_thread.h"
#include "motion/display/view_messages.h"
#include "platform/operator_services.h"
#include "ui/windows/ad_monitor_window.h"
#include "ui/view/cnc_doc.h"
#include "ui/view/cnc_view.h"
#include "ui/windows/gas_console_window.h"
#include "ui/core/view/control_library.h"
#include "ui/core/view/input_events.h"
#include "ui/core/view/jog_control.h"
#include "ui/core/view/override_keys.h"

namespace {

class ViewWorkerScreen : public uicore::InputEventScreen,
                         public uicore::ControlLibraryScreen,
                         public uicore::JogScreen,
                         public SerialRemoteScreen {
public:
    explicit ViewWorkerScreen(CncView& view) : m_View(view) {}
    void StopAllJogs() override {
        m_View.HandlePostedMessage(view::UM_JOG_STOP, uicore::JogWord(uicore::kJogAllAxes, uicore::kJogAllAxes), 0);
    }
    void SubmitCommand(const std::string& text, int direct, int showLines) override {
        m_View.GetDocument().SubmitCommand(text, direct, showLines);
    }
    void SendMainCommand(int commandId) override { m_View.SendFrameCommand(commandId); }
    void ForwardKeypadKey(int state, char character) override {
        m_View.CommandWindow().ForwardKeypadKey(state, character);
    }
    bool SetSpindleSliderValue(float value) override {
        if (g_Sliders[uicore::kSpindleSlider].built == 0) return false;
        MoveSlider(uicore::kSpindleSlider, value);
        return true;
    }
    void DropControlLibraryThread() override { m_View.Workers().DropControlLibraryThread(); }
    // The pendant's continuous jog goes through the document's submit, as a screen jog.
    void SubmitJogLine(const std::string& text) override { m_View.GetDocument().SubmitCommand(text, 1, 0); }
    void FocusView() override {}
    bool SpindleSliderPosition(float& position) override {
        const SliderSlot& slider = g_Sliders[uicore::kSpindleSlider];
        if (slider.built == 0 || slider.slider == nullptr) return false;
        position = slider.value;
        return true;
    }
    void MoveSpindleSlider(float position) override { MoveSlider(uicore::kSpindleSlider, position); }

private:
    CncView& m_View;
};

}  // namespace

namespace {
// Each thread sees its stop within a pass of its loop; the meter's stop waits for one
// exchange with it.
constexpr auto kDeviceThreadBound = std::chrono::seconds(2);
}  // namespace

// Each device start does nothing unless its device is configured.
void CncView::StartWorkerThreads() {
    m_Workers.StartMonitorAndPoller();
    if (g_DemoFlag != 0) m_Ticker.Start();
    if (StartADMonitor(&platform::GetViewPost()) && g_AdMonWindow != nullptr) g_AdMonWindow->SetLabels();
    m_Workers.StartToggle();
    StartThcControlThread();
    StartLhcControlThread();
    StartPendantThread({&platform::GetViewPost(), "", nullptr});
    StartKeypadThread({&platform::GetViewPost()});
    StartSerialMpgThread(&platform::GetViewPost());
    StartLaserScanThread();
    if (StartAutoGasLink(&platform::GetViewPost()) && g_AutoGasWindow != nullptr) g_AutoGasWindow->InitDisplay();
}

void CncView::StopWorkerThreads() {
    StopLaserScanThread(kDeviceThreadBound);
    StopKeypadThread(kDeviceThreadBound);
    StopSerialMpgThread(kDeviceThreadBound);
    StopPendantThread(kDeviceThreadBound);
    StopHeightControlThreads(kDeviceThreadBound);
    StopADMonitor();
    StopAutoGasLink();
    m_Workers.Stop();
    m_Ticker.Stop();
}

void CncView::ConnectPendant() {
    m_Pendant.jogContinuous = [this](int axis, int direction) {
        if (axis < 0 || axis >= uicore::kJogAxisSlots) return;
        uicore::g_JogHeld[axis] = 1;
        uicore::g_JogHeldDirection[axis] = direction > 0 ? 1 : 0;
        ViewWorkerScreen screen(*this);
        uicore::JogContinuousCommand(screen);
    };
    m_Pendant.clearJogFlags = [] {
        for (int axis = 0; axis < uicore::kJogAxisSlots; ++axis) uicore::g_JogHeld[axis] = 0;
    };
    // The spindle slider, or the D/A slider on a layout without one.
    m_Pendant.stepSpindleSlider = [](int direction) {
        for (int slot : {uicore::kSpindleSlider, uicore::kDacSlider}) {
            const SliderSlot& slider = g_Sliders[slot];
            if (slider.built == 0 || slider.slider == nullptr) continue;
            if (slider.value >= 0.0f && slider.value <= slider.rangeMaximum) {
                MoveSlider(slot, uicore::StepSliderValue(slider.value, direction, slider.rangeMaximum));
            }
            return;
        }
    };
}

bool CncView::HandleInputMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
    ViewWorkerScreen screen(*this);
    switch (message) {
        case view::UM_INPUT_EVENT: uicore::OnInputEvent(screen, wParam, lParam); return true;
        case view::UM_CONTROL_LIBRARY: uicore::OnControlLibraryEvent(screen, wParam, lParam); return true;
        case view::UM_KEYPAD_EVENT: OnKeypadEvent(wParam, lParam); return true;
        case view::UM_SERIAL_MPG:
            // (-1, -1): the thread has ended, so joining it is quick.
            if (wParam == -1 && lParam == -1) {
                StopSerialMpgThread(kDeviceThreadBound);
            } else {
                OnSerialMpg(screen, wParam, lParam);
            }
            return true;
        default: return false;
    }
}

// Key bytes press and release the panel's buttons; run requests run a job file as one
// typed into the command line would.
void CncView::OnKeypadEvent(intptr_t wParam, intptr_t lParam) {
    if (wParam == -1 && lParam == -1) {
        StopKeypadThread(kDeviceThreadBound);
        return;
    }
    if (wParam == kKeypadKeyByte) {
        if (m_ButtonSet != nullptr) m_ButtonSet->OnPanelKeyCode(static_cast<int>(lParam));
        return;
    }
    if (wParam != kKeypadRun) return;
    std::string path;
    if (lParam == kKeypadRunPath) path = KeypadRunPath();
    const CommandHistory& history = GetApp().m_History;
    if (lParam == kKeypadRunHistoryFile && history.lastFile >= 0 && history.lastFile < app::kHistorySize) {
        path = history.text[history.lastFile];
    }
    if (!path.empty()) m_Document.SubmitCommand(path, 0, 1);
}

namespace {

// The application's state change reaches the application object as an event before its
// signal; posted on, as the main frame's activation message is, so a jog button still
// held when the focus went is released by the handler after the toolkit is done with it.
class ApplicationStateWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::ApplicationStateChange &&
            static_cast<QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive) {
            platform::GetViewPost().Post(view::UM_APP_DEACTIVATED, 0, 0);
        }
        return false;
    }
};

}  // namespace

void CncView::WatchApplicationState() { qApp->installEventFilter(new ApplicationStateWatch(this)); }
