// Closing the main window while a job runs, by SIGTERM as the Exit command would: the
// question, and with Yes the stop, the wait for every thread and the close.
#include <csignal>

#include "run_stop_fixture.h"

namespace uitest {
namespace {

using namespace std::chrono_literals;

constexpr char kSlowLine[] = "G1 X5 F10";

TEST_F(RunStopTest, ClosingDuringAJobAndAnsweringNoLeavesTheJobRunning) {
    Watchdog watchdog(120s);
    answerQuit_ = false;
    AnswerQuitQuestionWhenAsked();
    TypeAndRun(kSlowLine);
    ASSERT_TRUE(UntilRingRuns());
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(ProcessEventsUntil([this] { return questionsAsked_ == 1; }));
    ProcessEventsFor(20);
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_TRUE(JobRunning());
    EXPECT_EQ(Block(shm::StopRequest), 0);
    EXPECT_EQ(g_AppRunning.load(), 1);

    Key(Qt::Key_Escape);
    ASSERT_TRUE(UntilJobsEnded());
}

TEST_F(RunStopTest, ClosingDuringAJobAndAnsweringYesStopsWaitsForTheThreadsAndCloses) {
    Watchdog watchdog(120s);
    AnswerQuitQuestionWhenAsked();
    TypeAndRun(kSlowLine);
    ASSERT_TRUE(UntilRingRuns());
    ASSERT_GT(g_TickerThreadAlive.load(), 0) << "demo mode runs its ticker thread";
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Frame()->isVisible(); }));
    EXPECT_EQ(questionsAsked_, 1);
    EXPECT_EQ(Block(shm::StopRequest), 1) << "the operator stop was requested";
    EXPECT_LT(XSteps(), 5000);
    EXPECT_EQ(g_AppRunning.load(), 0);
    EXPECT_EQ(g_JobThreadAlive.load(), 0);
    EXPECT_EQ(g_JobThread.load(), nullptr) << "the job thread was ended, not left behind";
    EXPECT_EQ(uicore::g_ViewJobsRunning, 0) << "its end, posted to a closed view, is not awaited";
    EXPECT_EQ(g_TickerThreadAlive.load(), 0);
}

}  // namespace
}  // namespace uitest
