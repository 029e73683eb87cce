// Soft limits and boundaries switched and moved by a job: L20 to L23.1 through the
// runner onto the engine on the simulated card.
#include <string>

#include "data/settings/settings_limits.h"
#include "machine/soft_limit_commands.h"
#include "machine_job_fixture.h"
#include "motion/linear_planner.h"
#include "motion/soft_limits.h"

namespace runnertest {
namespace {

// Runs L20 to L23.1 as job lines and checks both what the job returns and what it leaves behind:
// the limit switch, X's current and saved boundaries, and the steps the engine made. The fixture
// gives X a soft limit of 8 either way and a tighter low boundary of -7, so a target between -7
// and -8 tells the two checks apart. These settings are globals shared by the tests, so they are
// set before each test and reset after it.
constexpr float kNoLimitValue = 1e8f;

class SoftLimitCommandsTest : public MachineJobTest {
protected:
    void SetUp() override {
        MachineJobTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the setup would go on with a broken fixture.
        if (HasFatalFailure()) return;
        g_SoftLimitMode = 1;
        // X may go from -8 to 8; the settings file gave X a low boundary of -7.
        SetSoftLimitLow({-8.0f, kNoLimitValue, kNoLimitValue, kNoLimitValue, kNoLimitValue, kNoLimitValue});
        SetSoftLimitHigh({8.0f, kNoLimitValue, kNoLimitValue, kNoLimitValue, kNoLimitValue, kNoLimitValue});
        SetBoundaryLow(1, {-7.0f, kNoLimitValue, kNoLimitValue, kNoLimitValue, kNoLimitValue, kNoLimitValue});
        SetBoundaryHigh(1, {kNoLimitValue, kNoLimitValue, kNoLimitValue, kNoLimitValue, kNoLimitValue, kNoLimitValue});
        // Limits start off, so a test that finds them on knows its own L20 did it.
        EnableSoftLimits(0);
    }
    void TearDown() override {
        ResetSoftLimits();
        g_SoftLimitMode = 0;
        MachineJobTest::TearDown();
    }
};

TEST_F(SoftLimitCommandsTest, WithoutSoftLimitModeEveryCommandRefusesAndQueuesNothing) {
    g_SoftLimitMode = 0;
    for (const char* line : {"L20", "L21", "L22 X-5", "L22.1 X", "L23 X5", "L23.1 X"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(RunLines(std::string(line) + "\n"), machine::kErrorSoftLimitsNotEnabled);
        EXPECT_EQ(Load(g_SharedMemory, shm::DeferredState), 0);
        EXPECT_FALSE(SoftLimitsEnabled());
        EXPECT_FLOAT_EQ(g_BoundaryLow[0], -7.0f);
        EXPECT_FLOAT_EQ(g_BoundaryHigh[0], kNoLimitValue);
    }
}

TEST_F(SoftLimitCommandsTest, MovePastTheSoftLimitIsRefusedAfterL20AndRunsAfterL21) {
    StandAt(0, 0.0f);
    EXPECT_EQ(RunLines("L20\nG0 X9\n"), motion::kErrorSoftLimit);
    EXPECT_TRUE(SoftLimitsEnabled());
    EXPECT_EQ(EngineSteps(0), 0);
    // X is not repositioned first: the refused move left it at 0, so 9 units end at 9000 steps.
    EXPECT_EQ(RunLines("L21\nG0 X9\n"), 0);
    EXPECT_FALSE(SoftLimitsEnabled());
    EXPECT_EQ(EngineSteps(0), 9000);
}

TEST_F(SoftLimitCommandsTest, BoundariesAreSetRemovedAndPutBackByLetter) {
    const struct {
        const char* lines;
        int error;
        std::int32_t engineSteps;  // where X ends, from 0
        float lowX;                // X's current low boundary after the lines
        float highX;
    } cases[] = {
        {"L22 X-5\nG0 X-6\n", motion::kErrorBoundary, 0, -5.0f, kNoLimitValue},
        {"L22 X-5\nG0 X-4\n", 0, -4000, -5.0f, kNoLimitValue},
        {"L22 X\nG0 X-7.5\n", 0, -7500, kNoLimitValue, kNoLimitValue},
        {"L22 X\nL22.1 X\nG0 X-7.5\n", motion::kErrorBoundary, 0, -7.0f, kNoLimitValue},
        {"L22 Y-1\nG0 X-7.5\n", motion::kErrorBoundary, 0, -7.0f, kNoLimitValue},
        {"L23 X2\nG0 X3\n", motion::kErrorBoundary, 0, -7.0f, 2.0f},
        {"L23 X2\nL23.1 X\nG0 X3\n", 0, 3000, -7.0f, kNoLimitValue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // Only the current boundaries need renewing between cases; the saved ones date from SetUp
        // and must survive every case unchanged.
        SetBoundaryLow(0, {-7.0f, kNoLimitValue, kNoLimitValue, kNoLimitValue, kNoLimitValue, kNoLimitValue});
        SetBoundaryHigh(0, {kNoLimitValue, kNoLimitValue, kNoLimitValue, kNoLimitValue, kNoLimitValue, kNoLimitValue});
        StandAt(0, 0.0f);
        EXPECT_EQ(RunLines(std::string("L20\n") + c.lines), c.error);
        EXPECT_EQ(EngineSteps(0), c.engineSteps);
        EXPECT_FLOAT_EQ(g_BoundaryLow[0], c.lowX);
        EXPECT_FLOAT_EQ(g_BoundaryHigh[0], c.highX);
        EXPECT_FLOAT_EQ(g_BoundaryLowSaved[0], -7.0f);
        EXPECT_FLOAT_EQ(g_BoundaryHighSaved[0], kNoLimitValue);
    }
}

TEST_F(SoftLimitCommandsTest, SeventhAxisLetterParsesButChangesNoBoundary) {
    // U and V become the seventh and eighth letters, beyond the six axes that have limit values.
    std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%s", "XYZABCUV");
    EXPECT_EQ(RunLines("L22 U-3 V-4 X-2\n"), 0);
    std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%-8s", "XYZ");
    EXPECT_FLOAT_EQ(g_BoundaryLow[0], -2.0f);
    // Starts at 1 because X was meant to change, from -7 to -2; a stray write by U or V into
    // another axis would show here.
    for (int axis = 1; axis < motion::kLimitAxes; ++axis) EXPECT_FLOAT_EQ(g_BoundaryLow[axis], kNoLimitValue);
}

}  // namespace
}  // namespace runnertest
