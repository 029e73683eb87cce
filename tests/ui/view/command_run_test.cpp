// The command window in the running controller (demo mode, offscreen), driven by real
// key events: a typed line, a job file, a submitted job or a macro key runs on the job
// thread through the engine to its end, with its lines and reports in the list in their
// colours; Space pauses, Enter resumes, Esc stops; the watched folder runs what is
// dropped into it.
#include <cstring>
#include <filesystem>

#include "data/texts/messages.h"
#include "data/settings/settings_folders.h"
#include "data/settings/settings_runtime.h"
#include "ui/command_run_fixture.h"
#include "motion/run_control.h"
#include "ui/view/cnc_doc.h"

namespace uitest {
namespace {

// Two lines are run one after the other, one that moves and one that is refused. The second shows
// that a failed line still appears in black, and that only its report is red.
TEST_F(CommandRunTest, ATypedLineRunsOnTheEngineAndItsLineAndErrorShowInTheirColours) {
    ASSERT_TRUE(RunTyped("g0 x1")) << "watchdog: the job did not end";
    // One step either way is allowed for rounding a distance to whole steps.
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 1.0), 1) << "the engine ran the move";
    ASSERT_TRUE(Shows("G0 X1"));
    EXPECT_EQ(ColourOf(RowOf("G0 X1")), 0u) << "a program line in black";
    EXPECT_EQ(edit_->text(), "") << "the run took the text";
    EXPECT_FALSE(edit_->isReadOnly()) << "editable again after the job";

    // An arc given by a radius of zero cannot be drawn, so this line ends in an error report and
    // not in a move.
    ASSERT_TRUE(RunTyped("g2 x1 y0 r0"));
    ASSERT_TRUE(Shows("Error - Arc Radius"));
    EXPECT_EQ(ColourOf(RowOf("Error - Arc Radius")), static_cast<std::uint32_t>(app::kColourRed));
    EXPECT_EQ(ColourOf(RowOf("G2 X1 Y0 R0")), 0u);
    EXPECT_LT(RowOf("G0 X1"), RowOf("Error - Arc Radius"));
}

TEST_F(CommandRunTest, AJobFileNameRunsTheFile) {
    // The file goes out to 2 and comes back to 0.5, so an end position of 0.5 proves that the
    // second line ran too. Stopping after the first line would leave the axis at 2.
    folder_.Write("machine/LINES.TAP", "G0 X2\nG1 X0.5 F60\n");
    ASSERT_TRUE(RunTyped("lines.tap")) << "watchdog: the job did not end";
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 0.5), 1);
    ASSERT_TRUE(Shows("G1 X0.5 F60"));
    EXPECT_LT(RowOf("G0 X2"), RowOf("G1 X0.5 F60"));
}

TEST_F(CommandRunTest, SpacePausesEnterResumesAndEscStops) {
    // The move is long and slow, 20 units at a feed of 30, so that the pause, the resume and the
    // stop all fall inside it.
    QTest::keyClicks(edit_, "g1 x20 f30");
    QTest::keyClick(edit_, Qt::Key_Return);
    ASSERT_EQ(uicore::g_ViewJobsRunning, 1);
    ASSERT_TRUE(ProcessEventsUntil([&] { return GetRunStatus() == 1 && edit_->isReadOnly(); }))
        << "the move runs with the command line locked";
    // A letter typed while the line is locked must be dropped. The empty text also shows that the
    // run took the command.
    QTest::keyClicks(edit_, "X");
    EXPECT_EQ(edit_->text(), "");

    QTest::keyClick(edit_, Qt::Key_Space);
    ASSERT_TRUE(ProcessEventsUntil([] { return IsPaused(); })) << "Space paused the job";
    const std::int32_t stoppedAt = EngineSteps(0);
    // A second Space must leave the job paused, so the key is not a toggle.
    QTest::keyClick(edit_, Qt::Key_Space);
    EXPECT_TRUE(IsPaused()) << "Space does not resume";
    ASSERT_TRUE(Shows("Pausing..."));

    QTest::keyClick(edit_, Qt::Key_Return);
    // More than 10 steps past the paused position are asked for, so a step or two of run-out does
    // not pass for a resume.
    ASSERT_TRUE(ProcessEventsUntil([&] { return EngineSteps(0) > stoppedAt + 10; })) << "Enter resumed";
    QTest::keyClick(edit_, Qt::Key_Escape);
    ASSERT_TRUE(ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0; })) << "Esc stopped the job";
    EXPECT_LT(EngineSteps(0), StepsFor(0, 20.0)) << "stopped short of the end";
    EXPECT_FALSE(edit_->isReadOnly());
}

TEST_F(CommandRunTest, SubmittedJobsRunDirectOrThroughTheCommandLineShownOrUnseen) {
    folder_.Write("machine/UNSEEN.TAP", "G0 X0.5\nG0 X0.75\n");
    CncDoc& document = view_->GetDocument();
    QTest::keyClicks(edit_, "m3");
    // The pair 1, 0 runs the text directly and unseen, while 0, 1 below goes through the command
    // line and is shown. The M3 typed before stays unrun, to reveal whether the line is touched.
    document.SubmitCommand("UNSEEN.TAP", 1, 0);
    ASSERT_TRUE(ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0; }));
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 0.75), 1);
    EXPECT_EQ(edit_->text(), "M3") << "a direct text leaves the command line alone";
    EXPECT_EQ(RowOf("G0 X0.5"), -1) << "run unseen";

    document.SubmitCommand("G0 X1.25", 0, 1);
    // No events are processed between the call and this check, so the text must be gone by the
    // time the call returns.
    EXPECT_EQ(edit_->text(), "") << "the run command took the text from the command line";
    ASSERT_TRUE(ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0; }));
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 1.25), 1);
    EXPECT_TRUE(Shows("G0 X1.25")) << "the next job shows its lines again";
}

TEST_F(CommandRunTest, CtrlF1RunsItsMacroTextWithoutTouchingTheCommandLine) {
    std::strcpy(g_CtrlFunctionKeys[0], "G0 X0.25");
    QTest::keyClicks(edit_, "m3");
    QTest::keyPress(edit_, Qt::Key_Control);
    QTest::keyClick(edit_, Qt::Key_F1, Qt::ControlModifier);
    QTest::keyRelease(edit_, Qt::Key_Control);
    // Without this check the wait below would pass at once if the key had started no job.
    ASSERT_EQ(uicore::g_ViewJobsRunning, 1);
    ASSERT_TRUE(ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0; }));
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 0.25), 1);
    EXPECT_TRUE(Shows("G0 X0.25"));
    EXPECT_EQ(edit_->text(), "M3");
}

TEST_F(CommandRunTest, AFileDroppedIntoTheWatchedFolderRunsAndTheNextOneAfterIt) {
    // The file is laid before watching is switched on, so one that is already waiting must be
    // picked up as well.
    folder_.Write("watch/FIRST.TAP", "G0 X0.5\n");
    std::filesystem::create_directories(folder_ / "done");
    // The folders on disk are in lower case and the settings in upper case, so the test passes
    // only if case is ignored in finding them.
    g_WatchFolder = folder_ / "WATCH";
    g_WatchFileFolder = folder_ / "DONE";
    g_WatchMode = 2;
    g_AutoRun = 1;
    ASSERT_TRUE(ProcessEventsUntil([&] { return std::filesystem::exists(folder_ / "done/FIRST.TAP"); }));
    // Both waits are needed: the job count is also zero before the file is picked up, and the
    // file's arrival in the done folder does not by itself show that the job has ended.
    ASSERT_TRUE(ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0 && g_JobThread.load() == nullptr; }));
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 0.5), 1);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "watch/FIRST.TAP"));

    folder_.Write("watch/SECOND.TAP", "G0 X1.5\n");
    ASSERT_TRUE(ProcessEventsUntil([&] { return std::filesystem::exists(folder_ / "done/SECOND.TAP"); }));
    ASSERT_TRUE(ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0 && g_JobThread.load() == nullptr; }));
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 1.5), 1);
    // These settings are globals that outlive the test body, so watching is switched off again
    // here.
    g_AutoRun = 0;
    g_WatchMode = 0;
}

}  // namespace
}  // namespace uitest
