// What the view does when the job thread reports a job's end, in demo mode with real
// jobs: the error command after a failed line, Auto Repeat, the List follow-up, the quit
// of a start-up job, and a second job started while the first is still ending.
#include <cstring>
#include <fstream>

#include "data/settings/settings_commands.h"
#include "jobs/job_thread.h"
#include "ui/run_stop_fixture.h"

namespace uitest {
namespace {

using namespace std::chrono_literals;

TEST_F(RunStopTest, AFailedLineRunsTheErrorCommandOnceAsAFollowUp) {
    Watchdog watchdog(120s);
    g_ErrorAbort = 1;
    std::strcpy(g_CmdErrorText, "G2 X1 Y0 R0");  // fails as well: no second follow-up
    std::strcpy(g_CmdAbortText, "G0 X0.03");
    TypeAndRun("G2 X1 Y0 R0");
    ASSERT_TRUE(UntilJobsEnded());
    EXPECT_TRUE(ListShows("Error - Arc Radius"));
    EXPECT_EQ(g_FollowUpJob.load(), 1) << "the error command ran as a follow-up";
    const CommandHistory& history = GetApp().m_History;
    ASSERT_GE(history.newest, 1);
    EXPECT_EQ(history.text[history.newest], "G2 X1 Y0 R0");
    EXPECT_EQ(history.text[history.newest - 1], "G2 X1 Y0 R0");
    EXPECT_EQ(XSteps(), 0) << "neither the failed follow-up nor the abort command moved";
}

TEST_F(RunStopTest, AutoRepeatPutsTheNewestEntryBackIntoTheCommandLine) {
    Watchdog watchdog(120s);
    g_AutoRepeat = 1;
    TypeAndRun("G0 X0.01");
    ASSERT_TRUE(UntilJobsEnded());
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Edit()->text().isEmpty(); }));
    EXPECT_EQ(Edit()->text(), "G0 X0.01");

    Key(Qt::Key_Return);
    ASSERT_TRUE(UntilJobsEnded());
    EXPECT_EQ(XSteps(), 10) << "the repeated line ran again to the same place";
}

TEST_F(RunStopTest, AJobFromTheListAsksForTheListAgain) {
    Watchdog watchdog(120s);
    g_RepeatRequest = 1;
    const int postedBefore = View()->PostedMessageCount();
    TypeAndRun("G0 X0.01");
    ASSERT_TRUE(UntilJobsEnded());
    EXPECT_EQ(g_RepeatRequest.load(), 0);
    EXPECT_GT(View()->PostedMessageCount(), postedBefore);
}

TEST_F(RunStopTest, TheEndOfAJobThatAskedToQuitClosesTheWindowWithoutAQuestion) {
    Watchdog watchdog(120s);
    AnswerQuitQuestionWhenAsked();
    TypeAndRun("G0 X0.01");
    g_QuitDuringJob = 1;
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Frame()->isVisible(); }));
    EXPECT_EQ(questionsAsked_, 0);
    EXPECT_EQ(g_JobThread.load(), nullptr);
    EXPECT_EQ(XSteps(), 10);
}

// The first job's end is handled after the second job started behind it; the second
// needs the screen's replay to end, so a handler that waited for it would never return.
TEST_F(RunStopTest, ASecondJobStartedWhileTheFirstEndsNeverBlocksTheScreen) {
    Watchdog watchdog(120s);
    {
        std::ofstream busy(folder_ / "machine/BUSY.TAP");
        for (int line = 0; line < 200; ++line) busy << "G90\n";
        // Held on the machine, so it still runs when the second line is typed, however
        // fast a loaded machine reads the lines before it. Demo mode runs card time about a
        // hundred times faster than the wall: 300 s of dwell is some 3 s here.
        busy << "G4 X300\n";
    }
    TypeAndRun("BUSY.TAP");
    // No space in the second line: Space pauses the running job.
    TypeAndRun("G0X0.01");
    ASSERT_EQ(uicore::g_ViewJobsRunning, 2) << "the second job started behind the first";
    ASSERT_TRUE(UntilJobsEnded());
    EXPECT_EQ(XSteps(), 10);
    EXPECT_EQ(NewestHistoryEntry(), "G0X0.01");
}

}  // namespace
}  // namespace uitest
