// The controller's main window: the frame around the one view, with the Exit command and
// the closing rules (no close during a screen jog, a question while a job runs, then the
// keep-running flag dropped for the worker threads).
#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

#include "ui/cnc_doc.h"
#include "ui/cnc_view.h"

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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CncDoc m_Document;
    CncView* m_View;
    std::function<bool()> m_AskQuit;
    std::function<void()> m_OnClosing;
};
