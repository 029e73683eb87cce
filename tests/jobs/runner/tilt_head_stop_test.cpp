// A tilting head stopped by the operator between two attitudes, on the real job thread
// over the engine and the simulated card: the offsets the job ends with are those of the
// attitude the card stands at, so the program position is still the tool tip's.
#include <gtest/gtest.h>

#include <cmath>

#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/state/axis_positions.h"
#include "data/state/tool_sensing.h"
#include "head_job_fixture.h"
#include "interp/state.h"
#include "job_thread_fixture.h"
#include "motion/run_control.h"
#include "data/shared/controller_access.h"

namespace runnertest {
namespace {

constexpr float kStopToolLength = 5.0f;

class TiltHeadStopTest : public JobThreadTest {
protected:
    void SetUp() override {
        JobThreadTest::SetUp();
        if (HasFatalFailure()) return;
        AddHeadAxes();
        for (WorkModeSettings& mode : g_WorkModes) {
            mode = {};
            std::fill(std::begin(mode.offset), std::end(mode.offset), interp::kUnsetValue);
        }
        WorkModeSettings& head = g_WorkModes[1];
        head.kind = 5;
        head.b = kTiltSlot;
        head.c = kRotationSlot;
        head.r = 5.0f;
        g_WorkMode = 0;
        g_ToolSenseValues[0] = kStopToolLength;
        g_TiltStepLength = 0.01f;
    }
    void TearDown() override {
        g_ToolSenseValues[0] = 0.0f;
        g_WorkMode = 0;
        JobThreadTest::TearDown();
    }
};

TEST_F(TiltHeadStopTest, AfterAStopTheOffsetsFollowTheAttitudeTheCardStandsAt) {
    WriteFile("MAIN.TAP", "G55\nG1 B60 F600\n");
    atPause_ = [] {
        if (LockedLoad(g_SharedMemory, shm::AxisPosition, kTiltSlot) < 2'000) return false;
        RequestStop(1);
        return true;
    };
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    const float tilt = static_cast<float>(LockedLoad(g_SharedMemory, shm::AxisPosition, kTiltSlot)) / kStepsPerDegree;
    ASSERT_GE(tilt, 20.0f);
    ASSERT_LT(tilt, 59.0f);
    EXPECT_FLOAT_EQ(g_AxisPosition[kTiltSlot], tilt);
    // 5 x sin(B) out along X and 5 - 5 x cos(B) down: the tip stays at the program's zero.
    EXPECT_NEAR(g_WorkOffset[0], -kStopToolLength * std::sin(Radians(tilt)), 1e-4);
    EXPECT_NEAR(g_WorkOffset[2], kStopToolLength * std::cos(Radians(tilt)) - kStopToolLength, 1e-4);
    EXPECT_NEAR(g_AxisPosition[0] - g_WorkOffset[0], 0.0f, 0.002);
    EXPECT_NEAR(g_AxisPosition[2] - g_WorkOffset[2], 0.0f, 0.002);
}

}  // namespace
}  // namespace runnertest
