// The curve feed of marked look-ahead lines worked by hand: lowered on the lines of a run,
// put back after it, and never over a feed set since.
#include <gtest/gtest.h>

#include "data/settings/settings.h"
#include "data/settings/settings_gcode.h"
#include "motion/arc_test_settings.h"
#include "motion/feed_rate.h"
#include "data/state/job_levels.h"
#include "motion/look_ahead.h"

namespace {

// 600 units per minute at 1000 steps per unit.
constexpr int kFullRate = 10'000;
// The run of the 40 x 3 degree chain: radius 0.196, 117 degrees. The limit mode gives
// sqrt(30 x 0.196 / 0.001) = 76.68 units per minute: 1278 steps per second.
constexpr float kRunRadius = 0.196f;
constexpr float kRunAngle = 117.0f;
constexpr int kCurveRate = 1278;

class CurveFeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLookAhead();
        arctest::SetArcDefaults();
        g_LookAheadEnabled = 1;
        for (int axis = 0; axis < 2; ++axis) {
            g_StepsPerUnit[axis] = 1000.0f;
            g_AxisFeedRate[axis] = kFullRate;
        }
        // Lines 5 and 6 belong to the run, line 7 is a short segment outside it.
        const float radii[] = {kRunRadius, kRunRadius, 0.0f};
        for (int i = 0; i < 3; ++i) {
            LookAheadEntryAt(i).isShortSegment = 1;
            LookAheadEntryAt(i).lineNumber = 5 + i;
            LookAheadEntryAt(i).curveRadius = radii[i];
            LookAheadEntryAt(i).curveAngle = radii[i] != 0.0f ? kRunAngle : 0.0f;
        }
        g_LookAheadCount = 3;
    }

    void TearDown() override {
        ResetLookAhead();
        g_LookAheadEnabled = 0;
    }

    // Plans line `line` with the stored feeds put back first, as every G1 line does.
    static void PlanLine(int line) {
        g_LineCounter = line;
        g_AxisFeedRate[0] = g_AxisFeedRate[1] = kFullRate;
        ApplyCurveFeed();
    }
};

TEST_F(CurveFeedTest, RunLinesGoAtTheirCurveFeedAndTheFeedComesBackAfter) {
    struct Step {
        int line;
        int rate;       // X and Y after the line
        int remaining;  // entries left
    };
    const Step steps[] = {{5, kCurveRate, 2}, {6, kCurveRate, 1}, {7, kFullRate, 0}};
    for (const Step& step : steps) {
        PlanLine(step.line);
        EXPECT_NEAR(g_AxisFeedRate[0], step.rate, 1) << step.line;
        EXPECT_NEAR(g_AxisFeedRate[1], step.rate, 1) << step.line;
        EXPECT_EQ(g_LookAheadCount, step.remaining) << step.line;
    }
    EXPECT_EQ(g_CurveFeedState.saved, 0);
}

TEST_F(CurveFeedTest, LineThatIsNotAtTheHeadKeepsTheBufferAndItsFeeds) {
    PlanLine(4);
    EXPECT_EQ(g_LookAheadCount, 3);
    EXPECT_EQ(g_AxisFeedRate[0], kFullRate);
}

TEST_F(CurveFeedTest, OffMeansNoCurveFeed) {
    g_LookAheadEnabled = 0;
    PlanLine(5);
    EXPECT_EQ(g_AxisFeedRate[0], kFullRate);
    EXPECT_EQ(g_LookAheadCount, 3);
}

TEST_F(CurveFeedTest, FeedSetAfterTheCurveIsNotUndone) {
    PlanLine(5);
    g_AxisFeedRate[0] = 5'000;  // an F word on the next line, which is not in the buffer
    g_LineCounter = 9;
    ApplyCurveFeed();
    EXPECT_EQ(g_AxisFeedRate[0], 5'000);
    EXPECT_EQ(g_AxisFeedRate[1], kFullRate);
    EXPECT_EQ(g_CurveFeedState.saved, 0);
}

TEST_F(CurveFeedTest, ArcPutsTheSavedFeedsBack) {
    PlanLine(5);
    RestoreCurveFeed();
    EXPECT_EQ(g_AxisFeedRate[0], kFullRate);
    EXPECT_EQ(g_AxisFeedRate[1], kFullRate);
}

}  // namespace
