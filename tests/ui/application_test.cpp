// The application on the offscreen screen: start-up makes the frame, the document and
// the view and shows the window; posts reach the view; boxes asked from a worker thread
// run on the screen's thread and are abandoned on close; SIGTERM closes the window as
// Exit does and the exit saves the machine state.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QMessageBox>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "app/positions.h"
#include "app/settings_startup.h"
#include "app/state.h"
#include "interp/state.h"
#include "motion/card_link.h"
#include "motion/dio_boards.h"
#include "motion/feed_rate.h"
#include "motion/segment_positions.h"
#include "motion/state.h"
#include "platform/cardkit/cardkit.h"
#include "platform/temp_folder.h"
#include "qt_test_app.h"
#include "ui/morvex_application.h"

namespace uitest {
namespace {

using namespace std::chrono_literals;

// Binary mode keeps the file's bytes and line ends as they are. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadExample(const char* name) {
    std::ifstream file(std::string(MORVEX_EXAMPLE_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// This state is global to the process, so it is cleared both before and after each test; otherwise
// positions or settings left by one test would be there at the next one's start.
void ResetController() {
    ResetCardLinkState();
    ResetAppState();
    ResetUserDataState();
    ResetMotionState();
    ResetInterpState();
    ResetDioBoards();
    ResetStartupSettings();
    ResetFeedRateState();
    ResetSegmentPositions();
    ResetStartupState();
}

// Answers the boxes of a first start in a new program folder (the position files are made
// with their defaults) as the operator would, by closing them.
class NewFileBoxCloser {
public:
    // The timer also fires inside a modal box's own event loop, which is how a box can be closed
    // while the start-up call that opened it is still waiting.
    NewFileBoxCloser() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Only boxes with this text are closed; others, such as the worker test's "Continue?",
            // stay open for the test to handle.
            if (box != nullptr && box->text().contains("file not found.")) {
                box->accept();
            }
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        // Made here and not as a plain member, because the fixture's members are constructed
        // before SetUp and the timer has to come after QtTestApp().
        closer_ = std::make_unique<NewFileBoxCloser>();
        char here[4096];
        // Stored before the first ASSERT, since TearDown runs even when SetUp stops early and
        // needs a folder to go back to.
        startFolder_ = getcwd(here, sizeof here) != nullptr ? here : "/";
        ResetController();
        ASSERT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
        for (const char* sub : {"machine", "registry", "run"}) {
            std::filesystem::create_directories(folder_ / sub);
        }
        folder_.Write("machine/MORVEX.INI", ReadExample("MORVEX.INI"));
        folder_.Write("machine/CncScrn.ini", ReadExample("CncScrn.ini"));
        // The working directory belongs to the whole process. No option below names the program
        // folder, and the tests look for CNC.POS in this one.
        ASSERT_EQ(chdir((folder_ / "machine").c_str()), 0);
        options_.startup.registryFolder = folder_ / "registry";
        options_.startup.runtimeFolder = folder_ / "run";
        options_.startup.pluginFolder = MORVEX_BIN_DIR;
        options_.startup.cardClockByHand = true;
        options_.shutdown.registryFolder = options_.startup.registryFolder;
    }
    void TearDown() override {
        // The test's application is a local of the test body, so it is already destroyed when the
        // state is reset here.
        closer_.reset();
        ResetController();
        EXPECT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
        // Leaves the temporary folder before folder_ is destroyed.
        [[maybe_unused]] const int back = chdir(startFolder_.c_str());
    }

    testing_support::TempFolder folder_;
    ApplicationOptions options_;

private:
    std::unique_ptr<NewFileBoxCloser> closer_;
    std::string startFolder_;
};

TEST_F(ApplicationTest, StartUpShowsTheMainWindowWithItsViewAndTitle) {
    MorvexApplication application(options_);
    ASSERT_TRUE(application.Start());
    CMainFrame* frame = application.Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), "Morvex Controller");
    EXPECT_EQ(frame->objectName(), ui::kFrameClassName);
    ASSERT_NE(frame->View(), nullptr);
    EXPECT_EQ(frame->centralWidget(), frame->View());
    // Compares addresses: the view must show the frame's own document, not a copy.
    EXPECT_EQ(&frame->View()->GetDocument(), &frame->Document());

    // Posting only queues the command, so the count stays 0 until the event loop runs and then
    // becomes 1.
    EXPECT_TRUE(platform::GetViewPost().PostCommand(32770));
    EXPECT_EQ(frame->View()->PostedMessageCount(), 0) << "posted, not sent";
    QApplication::processEvents();
    EXPECT_EQ(frame->View()->PostedMessageCount(), 1);

    frame->close();
    EXPECT_EQ(application.Exit(), 1);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "machine/CNC.POS"));
    EXPECT_FALSE(platform::GetViewPost().PostCommand(32770)) << "no view after the exit";
}

TEST_F(ApplicationTest, SigtermClosesTheWindowAsExitDoes) {
    MorvexApplication application(options_);
    ASSERT_TRUE(application.Start());
    // Start-up may already have made this file; with it removed, finding it at the end shows that
    // the exit wrote it.
    std::filesystem::remove(folder_ / "machine/CNC.POS");
    ASSERT_EQ(std::raise(SIGTERM), 0);
    // The close is carried out by the event loop, so events are run until the window hides, for at
    // most 100 passes of up to 10 ms, about a second.
    for (int round = 0; round < 100 && application.Frame()->isVisible(); ++round) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_FALSE(application.Frame()->isVisible());
    EXPECT_EQ(application.Exit(), 1);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "machine/CNC.POS"));
}

TEST_F(ApplicationTest, ABoxFromAWorkerRunsOnTheScreenAndIsAbandonedOnClose) {
    MorvexApplication application(options_);
    ASSERT_TRUE(application.Start());
    // The call blocks until the box is answered, so it needs a thread of its own while this one
    // runs the events.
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
            // Set before close(), so that a later tick, 5 ms on, does not close the window a
            // second time.
            boxSeen = true;
            application.Frame()->close();
        }
    });
    watcher.start(5);
    // The zero wait only polls; blocking here would stop the events that the box and the watcher
    // depend on.
    for (int round = 0; round < 500 && answer.wait_for(0ms) != std::future_status::ready;
         ++round) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_EQ(answer.wait_for(10s), std::future_status::ready) << "the worker was left waiting";
    EXPECT_TRUE(boxSeen);
    // The abandoned Yes/No box reads as No, while the box asked after the close, with default
    // options, returns Cancel without an event loop running.
    EXPECT_EQ(answer.get(), platform::BoxAnswer::No);
    EXPECT_FALSE(application.Frame()->isVisible());
    EXPECT_EQ(platform::GetOperatorPrompt().MessageBox("Later", "", {}), platform::BoxAnswer::Cancel)
        << "after the close every box is answered at once";
    EXPECT_EQ(application.Exit(), 1);
}

}  // namespace
}  // namespace uitest
