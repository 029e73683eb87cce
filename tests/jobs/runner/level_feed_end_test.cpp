// The end of a job that stopped inside generated lines: the feeds of the first two axes
// come back as they were before those lines began.
#include <cstdio>
#include <string>

#include "data/settings/settings_limits.h"
#include "data/state/run_state.h"
#include "interp/state.h"
#include "job_thread_fixture.h"
#include "motion/feed_rate.h"
#include "motion/soft_limits.h"

namespace runnertest {
namespace {

constexpr float kNone = 1e8f;

class LevelFeedEndTest : public JobThreadTest {
protected:
    void SetUp() override {
        JobThreadTest::SetUp();
        ResetAxisGroups();
    }
    void TearDown() override {
        ResetSoftLimits();
        g_SoftLimitMode = 0;
        JobThreadTest::TearDown();
    }
};

// The arc's chords set their own feed; a fence stops the job half-way round the arc.
TEST_F(LevelFeedEndTest, AJobStoppedInAnArcsChordsGetsTheFeedsItHadBeforeTheArc) {
    g_SoftLimitMode = 1;
    SetSoftLimitLow({-20.0f, -20.0f, kNone, kNone, kNone, kNone});
    SetSoftLimitHigh({6.0f, 20.0f, kNone, kNone, kNone, kNone});
    SetBoundaryLow(1, {kNone, kNone, kNone, kNone, kNone, kNone});
    SetBoundaryHigh(1, {kNone, kNone, kNone, kNone, kNone, kNone});
    EnableSoftLimits(1);
    WriteFile("MAIN.TAP", "G1 X1 F300\nG1 Y0 F40\nG3 X9 Y0 I4 J0 F100\nG1 X0\n");
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_NE(g_LineError, 0);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedNormal][0], 100.0f);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedNormal][1], 100.0f);
}

}  // namespace
}  // namespace runnertest
