// The end steps of a job: the job-end outputs of a stopped job, the work mode the screen
// had shown, the tools a changer reached, and the per-job words put back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/settings/current_tools.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/stored_positions.h"
#include "data/settings/settings_workmodes.h"
#include "job_thread_fixture.h"
#include "data/state/registers.h"
#include "motion/display/display_replay.h"
#include "motion/display/display_state.h"
#include "motion/feed_rate.h"
#include "jobs/job_thread.h"
#include "motion/move_execution.h"
#include "motion/run_control.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "motion/display/view_messages.h"

namespace runnertest {
namespace {

// The three outputs share this port, and each bit below stands for one way a job end can treat an
// output.
constexpr int kEndPort = 4;
constexpr std::uint32_t kOffAtEnd = 1u << 0;
constexpr std::uint32_t kOnAtEnd = 1u << 1;
constexpr std::uint32_t kKept = 1u << 2;

// Stops the job once the screen shows its second line, after `before` ran.
std::function<bool()> StopAtSecondLine(std::function<void()> before = {}) {
    // The returned function runs at each wait of the job thread. False keeps it installed for the
    // next wait; true makes the fixture drop it, so the stop is requested once.
    return [before] {
        if (g_ShownLine.load() < 2) return false;
        if (before) before();
        RequestStop(1);
        return true;
    };
}

class JobEndStepsTest : public JobThreadMachineTest {
protected:
    void SetUp() override {
        JobThreadMachineTest::SetUp();
        // A fatal assertion in the base setup only returns from that function, so the failure has
        // to be checked before going on.
        if (HasFatalFailure()) return;
        WriteFile("MAIN.TAP", "G1 X0.5 F600\nG1 X50\nG1 X0\n");
    }
};

struct OutputCase {
    const char* name;
    bool stopped;
    std::uint32_t portAfter;
};

// Both cases start with bits 0, 2 and 5 on, which is 0x25. A normal end leaves 0x25; a stopped job
// clears bit 0 and sets bit 1, giving 0x26.
TEST_P(JobEndStepsTest, StoppedJobSwitchesOutputsToTheirJobEndModes) {
    const OutputCase cases[] = {
        {"normal end leaves the outputs", false, kOffAtEnd | kKept},
        {"stopped job: off, on, kept", true, kOnAtEnd | kKept},
    };
    // The view recorder keeps its messages across the cases, so each run waits for one more job
    // end than the run before.
    size_t ends = 0;
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Three outputs on the card's port 4, as the settings and earlier jobs left them;
        // the first and third on. An unconfigured bit of the port is never touched.
        constexpr std::uint32_t kUnconfigured = 1u << 5;
        Store(g_SharedMemory, shm::PortConfiguredMask, kEndPort, kOffAtEnd | kOnAtEnd | kKept);
        // A set bit here keeps its output as it is. Only bit 0 is clear, so only that output is
        // dropped; the force mask then adds bit 1.
        Store(g_SharedMemory, shm::JobEndKeepMask, kEndPort, ~kOffAtEnd);
        Store(g_SharedMemory, shm::JobEndForceMask, kEndPort, kOnAtEnd);
        LockedStore(g_SharedMemory, shm::PortWritten, kEndPort, kOffAtEnd | kKept | kUnconfigured);
        LockedStore(g_SharedMemory, shm::PortLogical, kEndPort, kOffAtEnd | kKept | kUnconfigured);
        if (c.stopped) atPause_ = StopAtSecondLine();
        ASSERT_TRUE(RunOnThread("MAIN.TAP", ++ends));
        EXPECT_EQ(g_JobAbortFlag, c.stopped ? 1 : 0);
        EXPECT_EQ(LockedLoad(g_SharedMemory, shm::PortWritten, kEndPort), c.portAfter | kUnconfigured);
        // The test does not seed the output register, so that word is compared only after a
        // stopped job, whose end has to bring it in line with the port.
        if (c.stopped) {
            EXPECT_EQ(LockedLoad(g_SharedMemory, shm::PortLogical, kEndPort), c.portAfter | kUnconfigured);
            EXPECT_EQ(LockedLoad(g_SharedMemory, shm::OutputRegister) & 0xFF, c.portAfter | kUnconfigured)
                << "port 4 is the low byte of the card's output word";
        }
    }
}

struct JogCase {
    const char* name;
    int continuousJog;
    bool outputOnAfter;
};

// The same move is run as a job and as a continuous jog with the output already on, so the jog
// flag is the only difference between the cases.
TEST_P(JobEndStepsTest, AutomaticOutputGoesOffWhenAContinuousJogEnds) {
    const JogCase cases[] = {
        {"a job leaves it to the program", 0, true},
        {"a continuous jog switches it off", 1, false},
    };
    // The automatic output is output 3 on port 4, also switched for jog moves.
    constexpr int kOutput = 3;
    // The output tables count from zero, so output 3 has its bit and port at index 2.
    Store(g_SharedMemory, shm::OutputBit, kOutput - 1, kKept);
    Store(g_SharedMemory, shm::OutputPort, kOutput - 1, kEndPort);
    g_AutoAux.output = kOutput;
    g_AutoAux.enabled = 1;
    g_AutoAux.whileJogging = 1;
    WriteFile("JOG.TAP", "G1 X1 F600\n");
    size_t ends = 0;
    for (const JogCase& c : cases) {
        SCOPED_TRACE(c.name);
        LockedStore(g_SharedMemory, shm::PortLogical, kEndPort, kKept);
        LockedStore(g_SharedMemory, shm::PortWritten, kEndPort, kKept);
        // The bit is added to the existing image so that other outputs keep their state, and the
        // register gets the same word so that the two agree at the start.
        const auto image = LockedLoad(g_SharedMemory, shm::OutputImage) | static_cast<std::int32_t>(kKept);
        LockedStore(g_SharedMemory, shm::OutputImage, image);
        LockedStore(g_SharedMemory, shm::OutputRegister, image);
        g_JogContinuous = c.continuousJog;
        // The output is marked as on from the first wait, once the job thread is running, and the
        // hook is then dropped.
        atPause_ = [] {
            g_AutoAuxState.current = 1;
            return true;
        };
        ASSERT_TRUE(RunOnThread("JOG.TAP", ++ends));
        EXPECT_EQ(FollowUps().back(), c.continuousJog != 0 ? view::kFollowUpJogEnded : view::kFollowUpNone);
        EXPECT_EQ((LockedLoad(g_SharedMemory, shm::PortLogical, kEndPort) & kKept) != 0, c.outputOnAfter);
        EXPECT_EQ((LockedLoad(g_SharedMemory, shm::OutputRegister) & kKept) != 0, c.outputOnAfter);
    }
    // These settings are global and would otherwise switch the output in later tests.
    g_AutoAux = {};
}

struct WorkModeCase {
    const char* name;
    bool stopped;
    int modeAfter;
};

// The shown mode and offsets are planted in both cases, so only the stop can explain why the
// planner's values change.
TEST_P(JobEndStepsTest, StoppedJobKeepsTheWorkModeTheScreenShowed) {
    const WorkModeCase cases[] = {
        {"normal end keeps the planner's", false, 0},
        {"stopped job takes the shown one", true, 2},
    };
    size_t ends = 0;
    for (const WorkModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Planner values start at zero in each case, which tells them apart from the shown 2, 10
        // and -5.
        g_WorkMode = 0;
        g_WorkOffset[0] = g_WorkOffset[1] = 0.0f;
        // The replay showed work mode 2 with its offsets while line 2 ran.
        atPause_ = [stopped = c.stopped] {
            if (g_ShownLine.load() < 2) return false;
            g_ShownWorkMode = 2;
            g_ShownWorkOffset[0] = 10.0f;
            g_ShownWorkOffset[1] = -5.0f;
            if (stopped) RequestStop(1);
            return true;
        };
        ASSERT_TRUE(RunOnThread("MAIN.TAP", ++ends));
        EXPECT_EQ(g_WorkMode, c.modeAfter);
        EXPECT_EQ(g_WorkOffset[0], c.stopped ? 10.0f : 0.0f);
        EXPECT_EQ(g_WorkOffset[1], c.stopped ? -5.0f : 0.0f);
    }
    g_WorkMode = 0;
    g_WorkOffset[0] = g_WorkOffset[1] = 0.0f;
}

struct ToolCase {
    const char* name;
    int fromLibrary;  // the changer's M setting
    int tool;         // the tool the card reached
    float offset;     // the vertical axis's tool length offset afterwards
};

// The tool's offset comes from register 5 (1.25) or from the library (2.0 + 0.5 = 2.5). Tool 9 is
// past the five library tools and gets 0.
TEST_P(JobEndStepsTest, ToolReachedOnTheCardBecomesTheCurrentToolWithItsOffset) {
    const ToolCase cases[] = {
        {"offset from the register the card names", 0, 3, 1.25f},
        {"offset from the tool library: height and height offset", 1, 3, 2.5f},
        {"a tool beyond the library has none", 1, 9, 0.0f},
    };
    // A library of five tools after no stored positions and no homes.
    g_PositionCount = g_HomeCount = 0;
    g_ToolCount = 5;
    // Zeroed memory gives every tool but number 3 a height and height offset of zero.
    g_PositionRecords = static_cast<PositionRecord*>(std::calloc(1 + g_ToolCount, sizeof(PositionRecord)));
    ASSERT_NE(g_PositionRecords, nullptr);
    g_PositionRecords[ToolRecordIndex(3)].toolHeight = 2.0f;
    g_PositionRecords[ToolRecordIndex(3)].heightOffset = 0.5f;
    g_Registers[5] = 1.25f;
    g_ToolChanger1Present = 1;
    size_t ends = 0;
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Changer 1 works on the vertical axis and holds tool 1.
        g_ToolChangers[0] = {2, 0.0f, 0.0f, 0.0f, c.fromLibrary};
        // The current tool and the tool reached both start at 1, so the change made during the job
        // is the only difference to pick up.
        g_CurrentTool[0] = 1;
        // The 7 matches none of the expected offsets, so an offset that was never written fails
        // the test, even where 0 is expected.
        g_WorkShifts[2][0] = g_WorkOffset[2] = 7.0f;
        LockedStore(g_SharedMemory, shm::ToolReached, 0, 1);
        // A tool change on the card: the tool, and register 5 for its offset.
        atPause_ = [tool = c.tool] {
            LockedStore(g_SharedMemory, shm::ToolReached, 0, tool);
            // The register is named in the library cases too; using it there would give 1.25
            // instead of 2.5 or 0.
            Store(g_SharedMemory, shm::ToolOffsetReached, 0, 5);
            return true;
        };
        ASSERT_TRUE(RunOnThread("MAIN.TAP", ++ends));
        EXPECT_EQ(g_CurrentTool[0], c.tool);
        EXPECT_EQ(g_WorkShifts[2][0], c.offset);
        EXPECT_EQ(g_WorkOffset[2], c.offset);
        EXPECT_EQ(g_CurrentTool[1], 0) << "the second changer is not configured";
        EXPECT_NE(ReadFile("CNC.POS").find("ATC1=T" + std::to_string(c.tool)), std::string::npos)
            << "the saved state has the new tool";
    }
    g_WorkShifts[2][0] = g_WorkOffset[2] = 0.0f;
}

// The flag is raised again before each run. Preview mode 4 must leave it at 1, and mode 0, the
// real run, must clear it.
TEST_P(JobEndStepsTest, RealRunFreesTheWatchedFolderForItsNextFileAndAPreviewDoesNot) {
    size_t ends = 0;
    for (const int previewMode : {4, 0}) {
        g_WatchPicked = 1;
        g_PreviewMode = previewMode;
        ASSERT_TRUE(RunOnThread("MAIN.TAP", ++ends));
        EXPECT_EQ(g_WatchPicked.load(), previewMode != 0 ? 1 : 0) << "preview mode " << previewMode;
    }
}

TEST_P(JobEndStepsTest, PerJobWordsArePutBackForTheNextJob) {
    g_HeightAdjust.enable = 1;
    // The fixture sets this to 1, so it is changed here to show that the job's end puts it back.
    g_SubmitState.submitter = 0;
    // Inverse-time feed and the hidden line texts of this job do not outlive it.
    atPause_ = [] {
        // The words are changed while the job runs, so whatever its start sets cannot hide a
        // missing reset at its end.
        g_InverseTimeMode = 1;
        g_LineTextOn = 0;
        // A knife left down and pointing somewhere.
        g_KnifeSettings.state = 0;
        g_KnifeSettings.stateValue = 90.0f;
        return true;
    };
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(g_KnifeSettings.state, -1);
    EXPECT_EQ(g_KnifeSettings.stateValue, 1e8f);
    EXPECT_EQ(g_InverseTimeMode, 0);
    EXPECT_EQ(g_LineTextOn, 1);
    EXPECT_EQ(g_SubmitState.submitter, 1);
    // The hold word must match the height adjustment enabled before the job.
    EXPECT_EQ(Load(g_SharedMemory, shm::HeightHold), 1);
}

// Each test of the suite runs twice, on the simulated card and in demo mode, with the machine's
// name in the test name.
INSTANTIATE_TEST_SUITE_P(Machines, JobEndStepsTest, ::testing::Values(Machine::kCard, Machine::kDemo), MachineName);

}  // namespace
}  // namespace runnertest
