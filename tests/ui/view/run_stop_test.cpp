// Run, stop and pause in demo mode: a typed line runs on the job thread over the engine to
// its end; Esc stops, Space pauses, Enter resumes; the toolbar's buttons do the same.
#include <QToolBar>

#include <cstring>

#include "data/settings/settings_commands.h"
#include "jobs/job_thread.h"
#include "ui/run_stop_fixture.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/frame/menus.h"
#include "ui/frame/toolbars.h"

namespace uitest {
namespace {

using namespace std::chrono_literals;

// The sample machine moves its first axis 1000 steps per unit.
constexpr int kStepsPerUnit = 1000;
constexpr char kSlowRunLine[] = "G1 X5 F10";

TEST_F(RunStopTest, ATypedLineRunsOnTheJobThreadToItsEnd) {
    Watchdog watchdog(120s);
    TypeAndRun("G0 X0.01");
    EXPECT_TRUE(JobRunning());
    EXPECT_EQ(Edit()->text(), "") << "Run takes the command line's text";
    ASSERT_TRUE(UntilJobsEnded());
    EXPECT_EQ(XSteps(), 10);
    EXPECT_EQ(NewestHistoryEntry(), "G0 X0.01");
    EXPECT_EQ(g_JobThreadAlive.load(), 0);
    EXPECT_EQ(Block(shm::QueueRunFlag), 0);
}

TEST_F(RunStopTest, EscStopsTheJobShortOfItsEnd) {
    Watchdog watchdog(120s);
    TypeAndRun(kSlowRunLine);
    ASSERT_TRUE(UntilRingRuns());
    Key(Qt::Key_Escape);
    ASSERT_TRUE(UntilJobsEnded());
    EXPECT_LT(XSteps(), 5 * kStepsPerUnit);
    EXPECT_EQ(NewestHistoryEntry(), kSlowRunLine) << "no abort command is set, so none runs";
    EXPECT_TRUE(ListShows("Aborted - Aborted By User"));
}

TEST_F(RunStopTest, EscStopsAndTheAbortCommandRunsAsAFollowUp) {
    Watchdog watchdog(120s);
    std::strcpy(g_CmdAbortText, "G0 X0.02");
    TypeAndRun(kSlowRunLine);
    ASSERT_TRUE(UntilRingRuns());
    Key(Qt::Key_Escape);
    ASSERT_TRUE(UntilJobsEnded());
    EXPECT_TRUE(ListShows("Aborted - Aborted By User"));
    EXPECT_EQ(NewestHistoryEntry(), "G0 X0.02");
    EXPECT_EQ(XSteps(), 20) << "the follow-up ran to its end";
    EXPECT_EQ(g_FollowUpJob.load(), 1);
}

TEST_F(RunStopTest, SpacePausesSpaceAgainDoesNotResumeEnterDoes) {
    Watchdog watchdog(120s);
    TypeAndRun("G1 X0.5 F30");
    ASSERT_TRUE(UntilRingRuns());
    Key(Qt::Key_Space);
    ASSERT_TRUE(ProcessEventsUntil([] { return Block(shm::RunState) >= 10; }));
    const int pausedAt = XSteps();
    Key(Qt::Key_Space);
    ProcessEventsFor(50);
    EXPECT_GE(Block(shm::RunState), 10) << "Space only pauses";
    EXPECT_EQ(XSteps(), pausedAt);
    EXPECT_TRUE(JobRunning());

    Key(Qt::Key_Return);
    ASSERT_TRUE(UntilJobsEnded());
    EXPECT_EQ(XSteps(), 500) << "resumed to the line's end";
    EXPECT_TRUE(ListShows("Pausing..."));
    EXPECT_TRUE(ListShows("Continuing..."));
    EXPECT_EQ(NewestHistoryEntry(), "G1 X0.5 F30") << "Enter resumed, it started nothing";
}

// The main toolbar's button of `commandId`, as the operator clicks it. The Run button
// carries Run only once the frame has seen the pause, which its timer may show a little
// after the block does: the screen runs until a button carries the command.
void ClickToolbarButton(CMainFrame* frame, int commandId) {
    QToolBar* bar = frame->Toolbars().Main(0);
    QAction* found = nullptr;
    ProcessEventsUntil([&] {
        for (QAction* action : bar->actions()) {
            if (ui::ActionCommand(action) == commandId) found = action;
        }
        return found != nullptr;
    });
    ASSERT_NE(found, nullptr) << "no button for command " << commandId;
    QWidget* button = bar->widgetForAction(found);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

TEST_F(RunStopTest, ToolbarButtonsPauseResumeAndStop) {
    Watchdog watchdog(120s);
    TypeAndRun(kSlowRunLine);
    ASSERT_TRUE(UntilRingRuns());
    ClickToolbarButton(Frame(), uicore::cmd::kPause);
    ASSERT_TRUE(ProcessEventsUntil([] { return Block(shm::RunState) >= 10; }));
    ClickToolbarButton(Frame(), uicore::cmd::kRun);
    ASSERT_TRUE(ProcessEventsUntil([] { return Block(shm::RunState) < 10; })) << "Run resumed the pause";
    ClickToolbarButton(Frame(), uicore::cmd::kStop);
    ASSERT_TRUE(UntilJobsEnded());
    EXPECT_LT(XSteps(), 5 * kStepsPerUnit);
    EXPECT_TRUE(ListShows("Aborted - Aborted By User"));
}

}  // namespace
}  // namespace uitest
