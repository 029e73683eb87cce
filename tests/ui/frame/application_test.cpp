// The application on the offscreen screen: start-up makes the frame, the document and
// the view and shows the window; posts reach the view; boxes asked from a worker thread
// run on the screen's thread and are abandoned on close; SIGTERM closes the window as
// Exit does and the exit saves the machine state.
#include <csignal>
#include <future>

#include "ui/application_fixture.h"
#include "ui/step_clock.h"

namespace uitest {
namespace {

using namespace std::chrono_literals;

TEST_F(ApplicationTest, StartUpShowsTheMainWindowWithItsViewAndTitle) {
    MorvexApplication application(options_);
    ASSERT_TRUE(application.Start());
    CMainFrame* frame = application.Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), "Morvex Controller - Sample Machine") << "the sample layout's title";
    EXPECT_EQ(frame->objectName(), ui::kFrameClassName);
    ASSERT_NE(frame->View(), nullptr);
    EXPECT_EQ(frame->centralWidget(), frame->View());
    EXPECT_EQ(&frame->View()->GetDocument(), &frame->Document());

    EXPECT_TRUE(platform::GetViewPost().PostCommand(32770));
    EXPECT_EQ(frame->View()->PostedMessageCount(), 0) << "posted, not sent";
    QApplication::processEvents();
    EXPECT_EQ(frame->View()->PostedMessageCount(), 1);

    frame->close();
    EXPECT_EQ(application.Exit(), 1);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "machine/CNC.POS"));
    EXPECT_FALSE(platform::GetViewPost().PostCommand(32770)) << "no view after the exit";
}

TEST_F(ApplicationTest, TheSplashStandsItsThreeSecondsBeforeTheWindowIsMade) {
    std::filesystem::copy(std::string(MORVEX_EXAMPLE_DIR) + "/bitmaps", folder_ / "machine/bitmaps");
    StepClock clock;
    options_.splashClock = &clock;
    MorvexApplication application(options_);
    ASSERT_TRUE(application.Start());
    EXPECT_GE(clock.now - 1000ms, ui::kSplashHold);
    EXPECT_GT(clock.waits, 0);
    EXPECT_EQ(application.Splash().Window(), nullptr) << "gone before the main window shows";
    EXPECT_TRUE(application.Frame()->isVisible());
    application.Frame()->close();
    application.Exit();
}

TEST_F(ApplicationTest, SigtermClosesTheWindowAsExitDoes) {
    MorvexApplication application(options_);
    ASSERT_TRUE(application.Start());
    std::filesystem::remove(folder_ / "machine/CNC.POS");
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_TRUE(ProcessEventsUntil([&] { return !application.Frame()->isVisible(); }));
    EXPECT_EQ(application.Exit(), 1);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "machine/CNC.POS"));
}

TEST_F(ApplicationTest, ABoxFromAWorkerRunsOnTheScreenAndIsAbandonedOnClose) {
    MorvexApplication application(options_);
    ASSERT_TRUE(application.Start());
    auto answer = std::async(std::launch::async, [] {
        return platform::GetOperatorPrompt().MessageBox("Continue?", "Job",
                                                        {platform::BoxButtons::YesNo});
    });
    // The box opens on this thread once the event loop runs; closing the window then
    // abandons it.
    bool boxSeen = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && box->text() == "Continue?" && !boxSeen) {
            boxSeen = true;
            application.Frame()->close();
        }
    });
    watcher.start(5);
    const bool answered =
        ProcessEventsUntil([&] { return answer.wait_for(0ms) == std::future_status::ready; });
    if (!answered) {
        application.Prompt().Abandon();
    }
    ASSERT_TRUE(answered) << "the worker was left waiting";
    EXPECT_TRUE(boxSeen);
    EXPECT_EQ(answer.get(), platform::BoxAnswer::No);
    EXPECT_FALSE(application.Frame()->isVisible());
    EXPECT_EQ(platform::GetOperatorPrompt().MessageBox("Later", "", {}), platform::BoxAnswer::Cancel)
        << "after the close every box is answered at once";
    EXPECT_EQ(application.Exit(), 1);
}

}  // namespace
}  // namespace uitest
