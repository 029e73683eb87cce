// The running controller in demo mode on the offscreen screen, driven by real key and
// mouse events: typed lines run on the job thread over the engine, and a watchdog turns a
// screen that hangs into a failed run instead of a test that never ends.
#pragma once

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "data/texts/app_object.h"
#include "data/settings/settings_runtime.h"
#include "application_fixture.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "ui/view/command_window.h"
#include "ui/core/jobs/run_control_commands.h"

namespace uitest {

// Ends the process when the test body does not finish in time: a blocked screen thread
// cannot fail a test itself.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : m_Thread([this, limit] {
              std::unique_lock lock(m_Lock);
              if (!m_Done.wait_for(lock, limit, [this] { return m_Finished; })) {
                  std::fprintf(stderr, "watchdog: the screen hung\n");
                  std::_Exit(3);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(m_Lock);
            m_Finished = true;
        }
        m_Done.notify_one();
        m_Thread.join();
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Done;
    bool m_Finished = false;
    std::thread m_Thread;
};

class RunStopTest : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        uicore::ResetRunControlCommands();
        folder_.Write("machine/CNC.MAC", ReadExample("CNC.MAC"));
        BeforeStart();
        if (HasFatalFailure()) return;
        application_ = std::make_unique<MorvexApplication>(options_);
        ASSERT_TRUE(application_->Start());
        QApplication::setActiveWindow(Frame());
        Edit()->setFocus();
    }
    void TearDown() override {
        if (application_ && Frame() != nullptr && Frame()->isVisible()) {
            answerQuit_ = true;
            AnswerQuitQuestionWhenAsked();
            Watchdog watchdog(std::chrono::seconds(60));
            Frame()->close();
        }
        if (application_) application_->Exit();
        application_.reset();
        uicore::ResetRunControlCommands();
        ApplicationTest::TearDown();
    }

    // Where a fixture changes the program folder or the options before the start.
    virtual void BeforeStart() {}

    CMainFrame* Frame() const { return application_->Frame(); }
    CncView* View() const { return Frame()->View(); }
    QLineEdit* Edit() const { return View()->CommandWindow().Edit(); }

    // Types `text` into the command line and presses Enter.
    void TypeAndRun(const QString& text) {
        QTest::keyClicks(Edit(), text);
        QTest::keyClick(Edit(), Qt::Key_Return);
    }
    void Key(Qt::Key key) { QTest::keyClick(Edit(), key); }

    // Machine position of the first axis, in steps.
    static int XSteps() { return Block(shm::AxisPosition, 0); }
    // The screen runs for `rounds` passes of its event loop.
    static void ProcessEventsFor(int rounds) {
        int passes = 0;
        ProcessEventsUntil([&] { return ++passes > rounds; });
    }
    bool JobRunning() const { return g_JobThread.load() != nullptr; }
    template <class... Field>
    static int Block(Field... field) {
        return g_SharedMemory != nullptr ? Load(g_SharedMemory, field...) : 0;
    }
    // The screen runs until every job the view started has ended and been handled.
    bool UntilJobsEnded() {
        return ProcessEventsUntil([] { return g_JobThread.load() == nullptr && uicore::g_ViewJobsRunning == 0; });
    }
    bool UntilRingRuns() {
        return ProcessEventsUntil([] { return Block(shm::QueueRunFlag) > 0; });
    }
    std::string NewestHistoryEntry() const {
        const CommandHistory& history = GetApp().m_History;
        return history.newest >= 0 ? history.text[history.newest] : std::string();
    }
    // Every line the message list shows.
    QStringList ListLines() const {
        QStringList lines;
        const auto* list = View()->CommandWindow().List();
        for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
        return lines;
    }

    // The screen runs until the message list shows `line` (the view drains the queue on
    // its timer).
    bool ListShows(const QString& line) {
        return ProcessEventsUntil([&] { return ListLines().contains(line); });
    }

    // Answers the quit question as `answerQuit_` says, by clicking its button.
    void AnswerQuitQuestionWhenAsked() {
        if (boxWatcher_.isActive()) return;
        QObject::connect(&boxWatcher_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->text().contains("really quit")) return;
            ++questionsAsked_;
            QTest::mouseClick(box->button(answerQuit_ ? QMessageBox::Yes : QMessageBox::No), Qt::LeftButton);
        });
        boxWatcher_.start(5);
    }

    std::unique_ptr<MorvexApplication> application_;
    QTimer boxWatcher_;
    bool answerQuit_ = true;
    int questionsAsked_ = 0;
};

}  // namespace uitest
