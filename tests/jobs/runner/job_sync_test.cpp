// The machine and the job in step: deferred commands after the synchronisation round
// trip, positions taken from the card's counts, dwells on the card clock, and generated
// programs that run inside a level that itself runs a generated program.
#include <string>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/units.h"
#include "interp/command_protocol.h"
#include "interp/command_table.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "motion/levels/temp_program.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "motion/motion_queue.h"
#include "motion/segment_positions.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "runner_fixture.h"

namespace runnertest {
namespace {

// What the test commands saw: the X position each time the stored command acted.
std::vector<float>& DeferredRuns() {
    static std::vector<float> runs;
    return runs;
}

// A command that waits for the machine, then records where X stands.
void WaitingCommand(char* text) {
    CancelExecuteStage();
    if (text == nullptr) return;
    if (!TakeDeferredMark(text, 0) && MustDeferCommand()) {
        DeferCommand("l13$", text);
        return;
    }
    DeferredRuns().push_back(g_AxisPosition[0]);
    text[0] = '\0';
}

// A command that waits for the machine and then fails.
void FailingWaitingCommand(char* text) {
    CancelExecuteStage();
    if (text == nullptr) return;
    if (!TakeDeferredMark(text, 0) && MustDeferCommand()) {
        DeferCommand("l20$", text);
        return;
    }
    g_LineError = interp::kErrorSyntax;
}

// Two generators: the outer one's program calls the inner one, then dwells.
void GenerateOuter(char* text) {
    CancelExecuteStage();
    if (text == nullptr) return;
    RewindTempProgram();
    WriteTempLine("L111");
    WriteTempLine("G4 X0.3");
    RunTempProgram(text, 0, 0);
}

void GenerateInner(char* text) {
    CancelExecuteStage();
    if (text == nullptr) return;
    RewindTempProgram();
    WriteTempLine("G4 X0.2");
    RunTempProgram(text, 0, 0);
}

class JobSyncTest : public JobRunTest {
protected:
    void SetUp() override {
        JobRunTest::SetUp();
        DeferredRuns().clear();
        FindCommand(WordCode("L13", 1))->handler = WaitingCommand;
        FindCommand(WordCode("L20", 1))->handler = FailingWaitingCommand;
        FindCommand(WordCode("L110", 1))->handler = GenerateOuter;
        FindCommand(WordCode("L111", 1))->handler = GenerateInner;
    }

    // The card counted 1000 X steps (1 unit) while the planner believes 990.
    void PlannerOffByTenSteps() {
        Store(g_SharedMemory, shm::AxisPosition, 0, 1000);
        g_SegmentStartSteps[0] = g_SegmentEndSteps[0] = 990;
        g_AxisPosition[0] = g_AxisSegmentEnd[0] = 0.99f;
    }

    // Runs the job, noting each deferred state the job meets between steps.
    std::vector<int> RunJobWatchingDeferral(const std::string& job) {
        std::vector<int> states;
        g_LineError = 0;
        for (int steps = 0; steps < 1'000'000; ++steps) {
            const int state = Load(g_SharedMemory, shm::DeferredState);
            if (states.empty() || states.back() != state) states.push_back(state);
            if (Step(job) == -1) break;
        }
        EXPECT_EQ(g_LineError, 0);
        EXPECT_TRUE(DriveUntil([] { return GetQueueRunFlag() < 0; }));
        return states;
    }
};

TEST_F(JobSyncTest, DeferredCommandRunsOnceAfterThePositionsComeFromTheCard) {
    PlannerOffByTenSteps();
    WriteFile("MAIN.TAP", "G4 X0.1\nL13 Y5\nG4 X0.2\n");
    const std::vector<int> states = RunJobWatchingDeferral("MAIN.TAP");
    // Queued with the line, reached by the engine, taken back by the runner.
    EXPECT_EQ(states, (std::vector<int>{0, 2, 4, 0}));
    EXPECT_EQ(DeferredRuns(), (std::vector<float>{1.0f}));
    EXPECT_EQ(g_SegmentEndSteps[0], 1000);
    // The line's own dwell and the one before the synchronisation record (the one after
    // it goes with the ring the runner clears there), then the rest of the job.
    EXPECT_EQ(DwellSeconds(), (std::vector<double>{0.1, 0.1, 0.2, 0.3, 0.06}));
    EXPECT_EQ(LoadText(g_SharedMemory, shm::DeferredCommandText), "");
}

TEST_F(JobSyncTest, DeferredCommandThatFailsEndsTheJobWithItsError) {
    WriteFile("MAIN.TAP", "L20\nG4 X0.1\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), interp::kErrorSyntax);
    // The line after it was never read.
    EXPECT_EQ(g_LineCounter, 1);
}

TEST_F(JobSyncTest, SyncPointTakesThePositionsAndRunsNoText) {
    PlannerOffByTenSteps();
    WriteFile("MAIN.TAP", "G31\n");
    const std::vector<int> states = RunJobWatchingDeferral("MAIN.TAP");
    EXPECT_EQ(states, (std::vector<int>{0, 2, 4, 0}));
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 1.0f);
    EXPECT_EQ(g_SegmentStartSteps[0], 1000);
    EXPECT_EQ(Load(g_SharedMemory, shm::SyncPosition, 0), 0);
}

TEST_F(JobSyncTest, DwellOfTheSmallerTimeRunsOnTheCardClock) {
    WriteFile("MAIN.TAP", "G4 X2 D1.5\nG4 X0.004\n");
    const double start = CardSeconds();
    ASSERT_EQ(RunJob("MAIN.TAP"), 0);
    // A time below 0.005 s queues nothing; the job ends only once the card has dwelt.
    EXPECT_EQ(DwellSeconds(), (std::vector<double>{1.5, 0.3, 0.06}));
    EXPECT_GE(CardSeconds() - start, 1.5 + 0.36);
}

TEST_F(JobSyncTest, ProgramGeneratedInsideAGeneratedLevelLeavesItsReaderAlone) {
    WriteFile("MAIN.TAP", "L110\nG4 X0.1\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    // The inner program's dwell, then the rest of the outer program, then the file's.
    EXPECT_EQ(DwellSeconds(), (std::vector<double>{0.2, 0.3, 0.1, 0.3, 0.06}));
}

TEST_F(JobSyncTest, GeneratedProgramThatCannotBeWrittenEndsTheJobWithError35) {
    CloseTempProgram();
    WriteFile("MAIN.TAP", "L110\nG4 X0.1\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 35);
}

TEST_F(JobSyncTest, UnitsSwitchOnlyOnceTheMachineHasReachedTheLine) {
    g_UnitConvMode = 1;
    g_RequestedUnit = app::kUnitMillimetre;
    WriteFile("MAIN.TAP", "G4 X0.5\nG20\nG4 X0.1\n");
    g_LineError = 0;
    int stateBeforeSwitch = -1;
    for (int steps = 0; steps < 1'000'000; ++steps) {
        const int state = Load(g_SharedMemory, shm::DeferredState);
        const int result = Step("MAIN.TAP");
        if (stateBeforeSwitch < 0 && g_RequestedUnit == app::kUnitInch) stateBeforeSwitch = state;
        if (result == -1) break;
    }
    EXPECT_EQ(g_LineError, 0);
    // The step that switched found the synchronisation point reached.
    EXPECT_EQ(stateBeforeSwitch, 4);
}

}  // namespace
}  // namespace runnertest
