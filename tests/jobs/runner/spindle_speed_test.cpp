// The S word in a job: clamped to the spindle's top speed or the tool's limit, and with
// the macro output handed to SPIN.MAC as a sub-program once the machine has reached it.
#include "data/settings/settings_outputs.h"
#include "interp/state.h"
#include "data/state/job_levels.h"
#include "data/state/axis_positions.h"
#include "motion/motion_queue.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "runner_fixture.h"

namespace runnertest {
namespace {

constexpr int kMacroOutput = 2;

class SpindleSpeedTest : public JobRunTest {
protected:
    void SetUp() override {
        JobRunTest::SetUp();
        g_SpindleMaxSpeed = 18000.0f;
        g_ToolSpeedLimit = 0;
        g_SpindleSpeed = 0;
    }
    void TearDown() override {
        g_SpindleOutputType = 0;
        JobRunTest::TearDown();
    }
};

TEST_F(SpindleSpeedTest, SpeedIsClampedToTheSpindleAndTheTool) {
    struct Case {
        const char* word;
        int toolLimit;
        int speed;
    };
    const Case cases[] = {
        {"S12000", 0, 12000},
        {"S-5000", 0, 0},
        {"S99999", 0, 18000},
        {"S99999", 12000, 12000},
        {"S15000", 24000, 15000},  // a tool limit above the top speed does not raise it
    };
    for (const Case& c : cases) {
        SetQueueRunFlag(0);
        g_ToolSpeedLimit = c.toolLimit;
        g_SpindleSpeed = -1;
        EXPECT_EQ(RunJob(c.word), 0) << c.word;
        EXPECT_EQ(g_SpindleSpeed, c.speed) << c.word << " with a tool limit of " << c.toolLimit;
    }
}

TEST_F(SpindleSpeedTest, MacroOutputRunsSpinMacWithTheClampedSpeed) {
    g_SpindleOutputType = kMacroOutput;
    // The macro moves X on by a thousandth of the speed it was given.
    WriteFile("SPIN.MAC", "G91 G0 X{S/1000}\n");
    WriteFile("MAIN.TAP", "G4 X0.5\nS12000\nS99999\nG4 X0.1\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    // 12 for S12000, then 18 for S99999 clamped to the top speed.
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 30.0f);
    EXPECT_EQ(Load(g_SharedMemory, shm::AxisPosition, 0), 30 * 1000);
    // The macro's lines are not counted.
    EXPECT_EQ(g_LineCounter, 4);
    EXPECT_EQ(g_JobLevel, 0);
}

TEST_F(SpindleSpeedTest, MissingSpeedMacroEndsTheJobWithTheFileError) {
    g_SpindleOutputType = kMacroOutput;
    WriteFile("MAIN.TAP", "S1000\nG4 X0.1\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 1);
    EXPECT_STREQ(g_LineErrorText, "SPIN.MAC");
}

}  // namespace
}  // namespace runnertest
