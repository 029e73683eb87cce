// G28 on the real job thread: an operator stop during the switch search ends the job,
// and nothing of the homing run reaches the next job.
#include <cstdint>
#include <string>

#include "homing_job_fixture.h"
#include "job_thread_fixture.h"
#include "jobs/job_thread.h"
#include "data/settings/settings_axes.h"
#include "motion/motion_queue.h"
#include "motion/run_control.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"

namespace runnertest {
namespace {

constexpr int kAxisX = 0;

class HomingThreadTest : public JobThreadTest {
protected:
    void SetUp() override {
        JobThreadTest::SetUp();
        if (HasFatalFailure()) return;
        SetHomingDefaults();
    }
    void TearDown() override {
        if (card_ != nullptr) card_->SetInputModel(nullptr);
        g_HomingActive = g_HomingRun = 0;
        JobThreadTest::TearDown();
    }
};

TEST_F(HomingThreadTest, OperatorStopDuringTheSearchEndsTheJobAndTheNextStartsWithoutHoming) {
    // No switch is ever reached: the search would run 400 units.
    SetPhase(0, {{kAxisX, -5.0f}});
    atPause_ = [this] {
        if (card_->State().lines[kAxisX].position < 300) return false;
        RequestStop(1);
        return true;
    };
    WriteFile("MAIN.TAP", "G28 X\nG1 X1 F600\n");
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(g_JobAbortFlag, 1);
    EXPECT_EQ(g_HomingActive, 0);
    EXPECT_EQ(g_HomingRun, 0);
    const std::int32_t stoppedAt = Load(g_SharedMemory, shm::AxisPosition, kAxisX);
    EXPECT_GT(stoppedAt, 300);
    EXPECT_LT(stoppedAt, 2'000) << "the search ended at the stop";

    // The next job moves as any job: from where the stop left X, one unit on.
    WriteFile("NEXT.TAP", "G91 G1 X1 F600\n");
    ASSERT_TRUE(RunOnThread("NEXT.TAP", 2));
    EXPECT_EQ(g_JobAbortFlag, 0);
    EXPECT_EQ(g_JobErrorFlag, 0);
    EXPECT_EQ(Load(g_SharedMemory, shm::AxisPosition, kAxisX), stoppedAt + 1'000);
}

TEST_F(HomingThreadTest, AfterTheJobTheMachineShowsAndKeepsTheHomedPositions) {
    SetPhase(0, {{kAxisX, -5.0f}});
    g_HomeCoordinates[kAxisX] = 10.0f;
    WireHighSwitch(kAxisX, 1, 0);
    card_->SetInputModel(SwitchModel({{0, kAxisX, 800, 1}}));
    g_HeightAdjust.enable = 1;
    int heightHoldInRun = -1;
    // Seen while the homing program waits for the machine.
    atPause_ = [&heightHoldInRun] {
        if (LockedLoad(g_SharedMemory, shm::DeferredState) == 0) return false;
        heightHoldInRun = LockedLoad(g_SharedMemory, shm::HeightHold);
        return true;
    };
    WriteFile("MAIN.TAP", "G28 X\n");
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(g_JobErrorFlag, 0);
    EXPECT_EQ(g_JobAbortFlag, 0);
    std::int32_t steps[app::kMaxAxes] = {};
    ReadAxisPositions(steps, app::kMaxAxes);
    EXPECT_EQ(steps[kAxisX], 10'000);
    EXPECT_NE(ReadFile("CNC.POS").find("POS=X10.000000"), std::string::npos);
    // Homing left the height hold off; the job end gave it its setting back.
    EXPECT_EQ(heightHoldInRun, 0);
    EXPECT_EQ(Load(g_SharedMemory, shm::HeightHold), 1);
    g_HeightAdjust.enable = 0;
}

TEST_F(HomingThreadTest, JobEndClearsTheFlagOfAHomingRunCutShort) {
    // As a homing run an error ended leaves it.
    atPause_ = [] {
        g_HomingActive = 1;
        return true;
    };
    WriteFile("MAIN.TAP", "G1 X1 F600\n");
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(g_HomingActive, 0);
}

}  // namespace
}  // namespace runnertest
