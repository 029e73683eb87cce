// Closing the main window while a job or a jog runs: by the close button, the question,
// and with Yes the stop, the wait for every thread and the close; by a termination
// signal, no question: the job is stopped, writes its end and the window closes.
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_runtime.h"
#include "ui/run_stop_fixture.h"
#include "ui/core/view/jog_control.h"
#include "ui/panels/smart_button.h"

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
    Frame()->close();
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
    Frame()->close();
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

// The X of POS= in CNC.POS, in millimetres; NaN without one.
double CloseSignalSavedX(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("POS=X", 0) == 0) return std::strtod(line.c_str() + 5, nullptr);
    }
    return std::nan("");
}

// Nobody answers a box after a termination signal: the moving job stops within its ramp,
// its thread writes the end (CNC.POS holds where it stopped) and the window closes.
TEST_F(RunStopTest, ATerminationSignalStopsTheJobSavesAndClosesWithoutAQuestion) {
    Watchdog watchdog(120s);
    AnswerQuitQuestionWhenAsked();
    TypeAndRun("G1 X50 F600");
    ASSERT_TRUE(ProcessEventsUntil([] { return XSteps() > 2 * g_StepsPerUnit[0]; }));
    const int atSignal = XSteps();
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Frame()->isVisible(); }));
    EXPECT_EQ(questionsAsked_, 0);
    EXPECT_EQ(g_JobThread.load(), nullptr) << "the job's end was awaited and handled";
    EXPECT_EQ(uicore::g_ViewJobsRunning, 0);
    const int stoppedAt = XSteps();
    EXPECT_LT(stoppedAt - atSignal, 3 * g_StepsPerUnit[0]) << "stopped within the ramp, not run on";
    const double saved = CloseSignalSavedX(folder_ / "machine/CNC.POS");
    EXPECT_NEAR(saved, stoppedAt / g_StepsPerUnit[0], 0.01) << "the stopped position is on file";
}

}  // namespace
}  // namespace uitest


namespace uitest {
namespace {

// Demo mode with the watchdog toggle on, so every thread the view starts runs.
class CloseDuringJogTest : public RunStopTest {
protected:
    void BeforeStart() override { folder_.Write("machine/MORVEX.INI", ReadExample("MORVEX.INI") + "WATCH=T4 D5000\n"); }
    CSmartButton* XPlusButton() const {
        for (CSmartButton* b : View()->ButtonSet()->Buttons()) {
            if (b->Type() == "AXISCONTROL" && b->Number() == 0 && b->State() == 1) return b;
        }
        return nullptr;
    }
};

TEST_F(CloseDuringJogTest, ClosingDuringAJogWithEveryThreadRunningExitsInBoundedTime) {
    Watchdog watchdog(120s);
    AnswerQuitQuestionWhenAsked();
    CSmartButton* xPlus = XPlusButton();
    ASSERT_NE(xPlus, nullptr);
    QTest::mousePress(xPlus, Qt::LeftButton, {}, xPlus->rect().center());
    ASSERT_TRUE(ProcessEventsUntil([] { return XSteps() > 200; })) << "the jog moves X";
    ASSERT_EQ(g_JogContinuous.load(), 1);
    EXPECT_EQ(g_InputMonitorThreadAlive.load(), 1);
    EXPECT_EQ(g_TickerThreadAlive.load(), 1);
    EXPECT_EQ(g_ToggleThreadAlive.load(), 1);
    EXPECT_TRUE(ProcessEventsUntil([] { return g_ControlLibraryThreadAlive.load() == 0; }))
        << "the control library does not load, so its poller has ended";

    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Frame()->isVisible(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_FALSE(uicore::AnyJogAxisHeld());
    EXPECT_EQ(g_JobThreadAlive.load(), 0);
    EXPECT_EQ(g_InputMonitorThreadAlive.load(), 0);
    EXPECT_EQ(g_TickerThreadAlive.load(), 0);
    EXPECT_EQ(g_ToggleThreadAlive.load(), 0);
    EXPECT_LT(XSteps(), 599 * 200) << "the jog was ramped down, not run to its limit";
}

}  // namespace
}  // namespace uitest
