// Start-up and exit of the controller around the screen's event loop.
#include "ui/frame/morvex_application.h"

#include <QApplication>
#include <QSocketNotifier>

#include "data/settings/settings_workmodes.h"
#include "startup/single_instance.h"
#include "digitize/laser_scan.h"
#include "motion/state.h"
#include "ui/core/jobs/job_time_log.h"
#include "ui/core/view/view_timer.h"
#include "ui/dialogs/digitize/probe_setup_dialog.h"
#include "ui/frame/termination_signals.h"

MorvexApplication::MorvexApplication(ApplicationOptions options)
    : m_Options(std::move(options)),
      m_Splash(m_Options.splashClock != nullptr ? *m_Options.splashClock : m_SteadyClock) {
    platform::SetOperatorPrompt(&m_Prompt);
    platform::SetViewPost(&m_ViewPost);
    g_LaserScan.SetSetupDialog([this](const laserprobe::DialogValues& passed) {
        return RunProbeSetupDialog(m_Prompt, passed);
    });
    // The screen starts before its first update, whatever an earlier application left.
    ResetViewTimerState();
}

MorvexApplication::~MorvexApplication() {
    StopWatchingTerminationSignals();
    m_ViewPost.SetView(nullptr);
    platform::SetViewPost(nullptr);
    g_LaserScan.SetSetupDialog(nullptr);
    platform::SetOperatorPrompt(nullptr);
}

bool MorvexApplication::Start() {
    if (!InitInstance(m_Options.startup, *this)) {
        return false;
    }
    WatchRaiseRequests();
    WatchTerminationSignals();
    // After the whole start-up, so the command-line job starts in the work folder.
    m_Frame->View()->OnInitialUpdate();
    return true;
}

int MorvexApplication::Exit() {
    if (m_Exited) {
        return 0;
    }
    m_Exited = true;
    m_RaiseNotifier.reset();
    m_SignalNotifier.reset();
    m_Prompt.Abandon();
    m_ViewPost.SetView(nullptr);
    if (m_Frame) {
        m_Frame->View()->StopWorkerThreads();
    }
    uicore::g_InfoLog.WriteExitLine();
    const int code = ExitInstance(m_Options.shutdown);
    m_Frame.reset();
    return code;
}

int MorvexApplication::Run() {
    if (Start()) {
        QApplication::setQuitOnLastWindowClosed(true);
        QApplication::exec();
    }
    return Exit();
}

void MorvexApplication::ShowSplashWindow() { m_Splash.ShowSplashWindow(); }

int MorvexApplication::CloseSplashWindow() { return m_Splash.CloseSplashWindow(); }

bool MorvexApplication::CreateMainWindow() {
    m_Frame = std::make_unique<CMainFrame>();
    // A worker waiting in a send must not wait for a screen that now waits for it.
    m_Frame->SetOnClosing([this] {
        m_Prompt.Abandon();
        m_ViewPost.Abandon();
    });
    m_ViewPost.SetView(m_Frame->View());
    m_Frame->View()->StartWorkerThreads();
    return true;
}

void MorvexApplication::SetWindowTitle(const std::string& title) {
    m_Frame->setWindowTitle(QString::fromUtf8(title.c_str()));
}

void MorvexApplication::ShowMainWindow() {
    m_Frame->show();
    QApplication::processEvents();
}

void MorvexApplication::StartOperationLog() { uicore::g_InfoLog.WriteStartLines(g_SharedMemory, g_ToolChangerCount); }

void MorvexApplication::WatchRaiseRequests() {
    if (InstanceSocket() < 0) {
        return;
    }
    m_RaiseNotifier = std::make_unique<QSocketNotifier>(InstanceSocket(), QSocketNotifier::Read);
    QObject::connect(m_RaiseNotifier.get(), &QSocketNotifier::activated, [this] {
        while (TakeRaiseRequest()) {
            if (m_Frame) {
                m_Frame->BringToFront();
            }
        }
    });
}

// A termination signal stops a running job and closes the window without the quit
// question (the close button and the Exit command keep it).
void MorvexApplication::WatchTerminationSignals() {
    const int fd = StartWatchingTerminationSignals();
    if (fd < 0) {
        return;
    }
    m_SignalNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(m_SignalNotifier.get(), &QSocketNotifier::activated, [this] {
        if (TakeTerminationSignal() && m_Frame) {
            m_Frame->CloseOnSignal();
        }
    });
}
