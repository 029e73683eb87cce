// Jobs on the job thread: how each kind of end is reported and which follow-up it asks
// the view for; the machine state saved at the end.
#include <cstdio>
#include <string>
#include <vector>

#include "data/settings/settings_commands.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "interp/state.h"
#include "job_thread_fixture.h"
#include "motion/display/display_replay.h"
#include "jobs/job_thread.h"
#include "motion/motion_queue.h"
#include "motion/run_control.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "motion/display/view_messages.h"

namespace runnertest {
namespace {

// A job that ends by itself must still report code 0 to the view, since that message is what the
// waiting test counts.
TEST_P(JobThreadMachineTest, NormalEndPostsNoFollowUpReportsNothingAndSavesTheFinalPosition) {
    WriteFile("MAIN.TAP", "G1 X2 Y-1 F600\n");
    // A slow loop count left behind mid-job, as a probing move leaves it.
    atPause_ = [] {
        // One less than the configured count is enough to tell a restored value from one left
        // alone.
        LockedStore(g_SharedMemory, shm::LoopsPerInterrupt, g_LoopsPerInterrupt - 1);
        return true;
    };
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::LoopsPerInterrupt), g_LoopsPerInterrupt);
    EXPECT_EQ(FollowUps(), (std::vector<long>{0}));
    EXPECT_EQ(g_JobErrorFlag, 0);
    EXPECT_EQ(g_JobAbortFlag, 0);
    EXPECT_EQ(g_JobThreadAlive, 0);
    // Demo mode moved the machine without a card.
    EXPECT_EQ(card_->State().lines[0].pulses > 0, GetParam() == Machine::kCard);
    // The job's start and its line; nothing about its end.
    EXPECT_EQ(DrainLines(), (std::vector<std::string>{Reported(575, "MAIN.TAP"), "G1 X2 Y-1 F600|000000"}));
    // The position is saved with six decimals and no blanks between the axes, so the text must
    // match exactly.
    EXPECT_NE(ReadFile("CNC.POS").find("POS=X2.000000Y-1.000000Z0.000000"), std::string::npos)
        << ReadFile("CNC.POS");
}

struct RepeatCase {
    const char* name;
    int autoRepeat;
    int repeatRequest;
    long followUp;
};

// Codes 3 and 4 tell the two kinds of repeat apart. With both set the answer is 3, so auto repeat
// wins.
TEST_P(JobThreadMachineTest, AutoRepeatEndAsksForAutoRepeatBeforeTheRepeatRequest) {
    const RepeatCase cases[] = {
        {"auto repeat", 1, 0, 3},
        {"repeat request", 0, 1, 4},
        {"both", 1, 1, 3},
    };
    WriteFile("MAIN.TAP", "G4 X0.01\n");
    size_t ends = 0;
    for (const RepeatCase& c : cases) {
        g_AutoRepeat = c.autoRepeat;
        g_RepeatRequest = c.repeatRequest;
        ASSERT_TRUE(RunOnThread("MAIN.TAP", ++ends)) << c.name;
        EXPECT_EQ(FollowUps().back(), c.followUp) << c.name;
        // Draining empties the message queue, so each case sees only the lines of its own run.
        EXPECT_EQ(DrainLines(), (std::vector<std::string>{Reported(575, "MAIN.TAP"), "G4 X0.01|000000"})) << c.name;
    }
}

struct ErrorCase {
    const char* name;
    int errorAbort;
    const char* cmdError;
    const char* cmdAbort;
    int followUpJob;
    long followUp;
};

// The error command is chosen before the abort command, and the abort command only when the first
// is empty. Without error abort, or inside a follow-up job, the code is 0, so a failing follow-up
// cannot start another.
TEST_P(JobThreadMachineTest, ErrorEndIsReportedInRedAndPicksTheErrorFollowUp) {
    const ErrorCase cases[] = {
        {"no error abort", 0, "ERR.TAP", "ABT.TAP", 0, 0},
        {"error command", 1, "ERR.TAP", "ABT.TAP", 0, 1},
        {"abort command when no error command", 1, "", "ABT.TAP", 0, 2},
        {"a follow-up never asks for another", 1, "ERR.TAP", "ABT.TAP", 1, 0},
    };
    WriteFile("MAIN.TAP", "G1 X1 F600\nM98 NONE.TAP\nG1 X3\n");
    size_t ends = 0;
    for (const ErrorCase& c : cases) {
        g_ErrorAbort = c.errorAbort;
        std::snprintf(g_CmdErrorText, sizeof g_CmdErrorText, "%s", c.cmdError);
        std::snprintf(g_CmdAbortText, sizeof g_CmdAbortText, "%s", c.cmdAbort);
        g_FollowUpJob = c.followUpJob;
        ASSERT_TRUE(RunOnThread("MAIN.TAP", ++ends)) << c.name;
        EXPECT_EQ(FollowUps().back(), c.followUp) << c.name;
        EXPECT_EQ(g_JobErrorFlag, 1) << c.name;
        EXPECT_EQ(g_JobAbortFlag, 0) << c.name;
        const std::vector<std::string> lines = DrainLines();
        ASSERT_FALSE(lines.empty()) << c.name;
        // The name comes as the call gave it, blanks and all.
        const std::string expected = Reported(1, "NONE.TAP");
        const std::string& last = lines.back();
        // The last seven characters are the bar and six colour digits. They are cut off so that
        // the text is compared as a prefix, which allows blanks after the name.
        EXPECT_EQ(last.rfind(expected.substr(0, expected.size() - 7), 0), 0u) << last;
        // The colour word holds red in its low byte, so red prints as 0000FF.
        EXPECT_EQ(last.substr(last.size() - 7), "|0000FF") << "red";
    }
    // The moves before the error ran; the one after it never did.
    EXPECT_NE(ReadFile("CNC.POS").find("POS=X1.000000"), std::string::npos);
}

// The stop shows as two lines, the reason and then the line number, and the abort command is asked
// for although error abort is off.
TEST_P(JobThreadMachineTest, AbortByTheOperatorReportsTheStopWithTheLineAndAsksForTheAbortCommand) {
    std::snprintf(g_CmdAbortText, sizeof g_CmdAbortText, "%s", "ABT.TAP");
    WriteFile("MAIN.TAP", "G1 X0.5 F600\nG1 X50\nG1 X0\n");
    // Stopped once the screen shows the long second move running.
    int shownAtStop = 0;
    // The hook writes the local variable from the job thread. The test reads it only after that
    // thread has been joined, so no lock is needed.
    atPause_ = [&shownAtStop] {
        if (g_ShownLine.load() < 2) return false;
        shownAtStop = g_ShownLine.load();
        RequestStop(1);
        return true;
    };
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(FollowUps(), (std::vector<long>{2}));
    EXPECT_EQ(g_JobAbortFlag, 1);
    EXPECT_EQ(shownAtStop, 2);
    EXPECT_EQ(DrainLines(), (std::vector<std::string>{Reported(575, "MAIN.TAP"), "G1 X0.5 F600|000000",
                                                       "G1 X50|000000", Reported(532), Reported(537, "2")}));
    // The saved position is where the stop left the machine: at least at the first
    // move's end, short of the second's.
    const std::string state = ReadFile("CNC.POS");
    const size_t at = state.find("POS=X");
    // A missing entry must end the test here, because adding 5 to the not-found value would wrap
    // round to a wrong position.
    ASSERT_NE(at, std::string::npos);
    // Skipping the five characters of the label leaves the number at the front, and the conversion
    // stops at the next axis letter.
    const double x = std::stod(state.substr(at + 5));
    EXPECT_GE(x, 0.5);
    EXPECT_LT(x, 50.0);
}

// The simulated card raises the switch from its own step count, so this test runs on the card
// only.
TEST_F(JobThreadTest, LimitSwitchStopNamesTheAxisAndSideAndRestoresBothMotors) {
    // The second axis's high limit switch on input line 3, reached half a unit out.
    constexpr int kLimitLine = 3;
    // The second axis drives two motors, the second on step line 5, which a squaring
    // stop had left masked.
    constexpr int kSecondMotor = 1 << 5;
    Store(g_SharedMemory, shm::AxisDualMotor, 1, 1);
    // The axis mask still has only the first motor's bit, 2. The end must add the second motor's
    // 32, giving 34.
    Store(g_SharedMemory, shm::Motor1StepMask, 1, Load(g_SharedMemory, shm::AxisStepMask, 1));
    Store(g_SharedMemory, shm::Motor2StepMask, 1, kSecondMotor);
    Store(g_SharedMemory, shm::Motor1HighLimitMask, 1, 1 << kLimitLine);
    Store(g_SharedMemory, shm::InputEnableMask, 1 << kLimitLine);
    Store(g_SharedMemory, shm::HighLimitMask, 1, 1 << kLimitLine);
    // The base mask is set to the same bit and checked again at the end, where the stop must have
    // left it in place.
    Store(g_SharedMemory, shm::HighLimitMaskBase, 1, 1 << kLimitLine);
    // The line is active for as long as the second axis stands at 500 steps or more, and the other
    // input lines pass through unchanged. The move to Y5 therefore trips it early.
    card_->SetInputModel([](const cardsim::StepPositions& p, uint32_t lines) {
        return p[1] >= 500 ? lines | 1u << kLimitLine : lines;
    });
    WriteFile("MAIN.TAP", "G1 Y5 F600\nG1 Y0\n");
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    // The fixture leaves both command texts empty, so even an aborted job asks for no follow-up
    // here.
    EXPECT_EQ(FollowUps(), (std::vector<long>{0}));
    EXPECT_EQ(g_JobAbortFlag, 1);
    std::vector<std::string> texts;
    for (const CCmdDisplayMsg& line : DrainMessages()) texts.push_back(line.text);
    // The size is checked first because the next line counts back two from the end.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], "Aborted - Limit Switch High Y");
    EXPECT_EQ(texts.back(), "Line - 1");
    EXPECT_EQ(Load(g_SharedMemory, shm::AxisStepMask, 1), (1 << 1) | kSecondMotor);
    EXPECT_EQ(Load(g_SharedMemory, shm::HighLimitMaskBase, 1), 1 << kLimitLine);
}

// The quit flag alone does not cut the job short: both moves run, the machine ends at X0, and only
// then is code -1 posted.
TEST_P(JobThreadMachineTest, QuitDuringTheJobAsksTheViewToClose) {
    WriteFile("MAIN.TAP", "G1 X1 F600\nG1 X0\n");
    atPause_ = [] {
        g_QuitDuringJob = 1;
        return true;
    };
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(FollowUps(), (std::vector<long>{-1}));
    EXPECT_EQ(DrainLines().size(), 3u) << "the start and two lines; nothing about the end";
    EXPECT_NE(ReadFile("CNC.POS").find("POS=X0.000000"), std::string::npos);
}

TEST_P(JobThreadMachineTest, ClosingWhileTheJobRunsEndsTheThread) {
    // A move of minutes: only the close ends it.
    WriteFile("MAIN.TAP", "G1 X500 F60\n");
    atPause_ = [] {
        // The close waits until the move is on the screen, so it meets a job in motion and not one
        // still starting.
        if (g_ShownLine.load() < 1) return false;
        // The quit flag is what turns the follow-up into -1; clearing the running flag alone gives
        // 0, as the next test shows.
        g_QuitDuringJob = 1;
        g_AppRunning = 0;
        return true;
    };
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(FollowUps(), (std::vector<long>{-1}));
    EXPECT_EQ(g_JobThreadAlive, 0);
}

TEST_P(JobThreadMachineTest, ClosingEndsTheWaitForAScreenThatNeverReplays) {
    WriteFile("MAIN.TAP", "G1 X1 F600\nG1 X0\n");
    // The fixture now skips its replay call at each wait, so the shown line never catches up with
    // the job.
    replay_ = false;
    // The ring ran out long ago and the job thread still waits for the screen.
    int waitsAfterTheRing = 0;
    atPause_ = [&waitsAfterTheRing] {
        // Waits are counted only once the queue has stopped running. The first 999 return false
        // and the thousandth closes the program.
        if (GetQueueRunFlag() >= 0 || ++waitsAfterTheRing < 1000) return false;
        g_AppRunning = 0;
        return true;
    };
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(FollowUps(), (std::vector<long>{0}));
    EXPECT_EQ(g_JobThreadAlive, 0);
    EXPECT_NE(ReadFile("CNC.POS").find("POS=X0.000000"), std::string::npos);
}

// The preview mode must be back at 0 afterwards, or the next job would be taken for another
// simulation.
TEST_F(JobThreadTest, SimulatePassReportsCompletionAndAsksForTheResultPage) {
    WriteFile("MAIN.TAP", "G1 X2 F600\nG1 X0\n");
    g_PreviewMode = 3;
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(g_PreviewMode.load(), 0);
    using Message = platform::RecordingViewPost::Message;
    // The whole list is compared, so order matters: the command line is locked, the result page is
    // asked for, the lock is released, and the job end comes last.
    EXPECT_EQ(view_.Messages(), (std::vector<Message>{{view::UM_COMMAND_LINE_LOCK, 1, 0},
                                                      {platform::kCommandMessage, view::kCommandSimulationResult, 0},
                                                      {view::UM_COMMAND_LINE_LOCK, 0, 0},
                                                      {view::UM_JOB_ENDED, 0, 0}}));
    std::vector<std::string> texts;
    for (const CCmdDisplayMsg& line : DrainMessages()) texts.push_back(line.text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Simulation Completed");
    // The result is read after the thread has been joined, so its line count and last line are
    // final.
    const SimulationResult result = LastSimulationResult();
    EXPECT_EQ(result.lineCount, 2);
    EXPECT_EQ(result.fileName, "MAIN.TAP");
    EXPECT_EQ(result.lastLine, "G1 X0");
}

// Both the jog and the quit flag are set, and code 5 instead of -1 shows that the jog end comes
// first.
TEST_F(JobThreadTest, EndedContinuousJogAsksForTheJogEndAndClearsTheJogFlag) {
    WriteFile("MAIN.TAP", "G1 X1 F600\n");
    g_JogContinuous = 1;
    g_QuitDuringJob = 1;
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(FollowUps(), (std::vector<long>{5}));
    EXPECT_EQ(g_JogContinuous.load(), 0);
}

// Only the tests that take a machine run twice; those on the plain fixture run once, on the card.
INSTANTIATE_TEST_SUITE_P(Machines, JobThreadMachineTest, ::testing::Values(Machine::kCard, Machine::kDemo),
                         MachineName);

}  // namespace
}  // namespace runnertest
