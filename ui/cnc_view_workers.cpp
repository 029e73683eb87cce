// The view's worker threads and their messages: the start table, the input monitor's
// events, the control library's events, and the application's loss of activation.
#include <QEvent>
#include <QGuiApplication>
#include <QtGui/qevent.h>

#include "app/settings/settings_startup.h"
#include "motion/display/view_messages.h"
#include "platform/operator_services.h"
#include "ui/cnc_doc.h"
#include "ui/cnc_view.h"
#include "ui/core/control_library.h"
#include "ui/core/input_events.h"
#include "ui/core/jog_control.h"

namespace {

class ViewWorkerScreen : public uicore::InputEventScreen, public uicore::ControlLibraryScreen {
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

private:
    CncView& m_View;
};

}  // namespace

void CncView::StartWorkerThreads() {
    m_Workers.StartMonitorAndPoller();
    if (g_DemoFlag != 0) m_Ticker.Start();
    m_Workers.StartToggle();
}

void CncView::StopWorkerThreads() {
    m_Workers.Stop();
    m_Ticker.Stop();
}

bool CncView::HandleInputMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
    ViewWorkerScreen screen(*this);
    switch (message) {
        case view::UM_INPUT_EVENT: uicore::OnInputEvent(screen, wParam, lParam); return true;
        case view::UM_CONTROL_LIBRARY: uicore::OnControlLibraryEvent(screen, wParam, lParam); return true;
        default: return false;
    }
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
