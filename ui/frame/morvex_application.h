// The controller's application: start-up and exit around the screen's event loop, the
// screen's side of start-up (splash, frame, document, view), the operator services on
// the screen, the single-instance raise request and the termination signals.
#pragma once

#include <memory>

#include "startup/shutdown.h"
#include "startup/startup.h"
#include "ui/frame/main_frame.h"
#include "ui/frame/qt_operator_prompt.h"
#include "ui/frame/qt_view_post.h"
#include "ui/frame/splash_window.h"

class QSocketNotifier;

struct ApplicationOptions {
    StartupOptions startup;
    ShutdownOptions shutdown;
    // The splash's clock; null: wall time.
    SplashClock* splashClock = nullptr;
};

class MorvexApplication : public StartupScreen {
public:
    // A QApplication must exist for the object's whole life.
    explicit MorvexApplication(ApplicationOptions options);
    ~MorvexApplication() override;
    MorvexApplication(const MorvexApplication&) = delete;
    MorvexApplication& operator=(const MorvexApplication&) = delete;

    // Start-up: true when the main window stands.
    bool Start();
    // The exit; its result is the process exit code. Runs once, also after a failed start.
    int Exit();
    // Start, the event loop while the window stands, then the exit.
    int Run();

    CMainFrame* Frame() const { return m_Frame.get(); }
    SplashWindow& Splash() { return m_Splash; }
    QtOperatorPrompt& Prompt() { return m_Prompt; }

    // StartupScreen
    void ShowSplashWindow() override;
    int CloseSplashWindow() override;
    bool CreateMainWindow() override;
    void SetWindowTitle(const std::string& title) override;
    void ShowMainWindow() override;
    void StartOperationLog() override;

private:
    void WatchRaiseRequests();
    void WatchTerminationSignals();

    ApplicationOptions m_Options;
    SteadySplashClock m_SteadyClock;
    SplashWindow m_Splash;
    QtOperatorPrompt m_Prompt;
    QtViewPost m_ViewPost;
    std::unique_ptr<CMainFrame> m_Frame;
    std::unique_ptr<QSocketNotifier> m_RaiseNotifier;
    std::unique_ptr<QSocketNotifier> m_SignalNotifier;
    bool m_Exited = false;
};
