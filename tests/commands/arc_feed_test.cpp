// Curve feeds worked by hand: the table of radii, the centripetal limit and its blend,
// and the whole step rates the feed becomes.
#include "data/settings/settings.h"
#include "data/settings/settings_gcode.h"
#include "interp_fixture.h"
#include "motion/arc_planner.h"

namespace interptest {
namespace {

class ArcFeedTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        for (int axis = 0; axis < 3; ++axis) g_StepsPerUnit[axis] = 100.0f;
        g_ArcPlane = {1, 0, 1};
        g_CurveFeedLimits = {30.0f, 0.0f, 0.05f, 20.0f, 10.0f, 0.0f};
        g_CurveFeedLimitMode = 1;
    }
};

TEST_F(ArcFeedTest, TableFeedInterpolatesBetweenRadii) {
    g_CurveFeedLimitMode = 0;
    g_CurveFeedCount = 2;
    g_CurveFeedRadius[0] = 1.0f;
    g_CurveFeedRadius[1] = 2.0f;
    g_CurveFeedRate[0] = 10.0f;
    g_CurveFeedRate[1] = 20.0f;
    const struct {
        float radius;
        float feed;  // units per second
    } cases[] = {{1.5f, 15.0f}, {0.5f, 10.0f}, {1.0f, 10.0f}, {2.0f, 20.0f}, {3.0f, 20.0f}, {1.25f, 12.5f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(CurveFeed(c.radius, 0.0f, 1e6f, 1e6f), c.feed) << c.radius;
    }
    // The arc feed is the same rule, per minute.
    EXPECT_FLOAT_EQ(ArcFeed(1.5f, {1.5f, 0}, {0, 1.5f}, 1e6f, 1e6f), 900.0f);
}

TEST_F(ArcFeedTest, LimitFollowsTheCentripetalTerm) {
    const struct {
        float radius;
        float blend;
        float feed;
    } cases[] = {
        {10.0f, 0.0f, 600.0f},    // from L on, no limit
        {25.0f, 0.0f, 600.0f},
        {1.0f, 0.0f, 173.205f},   // 0.001 x 600^2 / 1 > 30: v = sqrt(30 x 1 / 0.001)
        {0.05f, 0.0f, 20.0f},     // at S: the lowest feed
        {0.1f, 0.0f, 54.772f},    // sqrt(3000)
        {0.01f, 0.0f, 20.0f},
        {8.0f, 0.0f, 489.898f},   // sqrt(240000)
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(CurveFeedLimit(600.0f, c.radius, c.blend), c.feed, 1e-3f) << c.radius;
    }
    // Below the blend value A the limit fades out towards the full feed.
    g_CurveFeedLimits.a = 90.0f;
    EXPECT_NEAR(CurveFeedLimit(600.0f, 1.0f, 45.0f), 600.0f - (600.0f - 173.205f) / 2.0f, 1e-2f);
    EXPECT_NEAR(CurveFeedLimit(600.0f, 1.0f, 0.0f), 173.205f, 1e-3f);
    EXPECT_NEAR(CurveFeedLimit(600.0f, 1.0f, 90.0f), 173.205f, 1e-3f);
}

TEST_F(ArcFeedTest, FeedBecomesWholeStepRatesUnderTheCeilings) {
    // Rates 1000 steps/s at 100 steps per unit: 600 units/min at most. Radius 1 allows
    // 173.2 units/min = 288.7 steps/s, truncated to 288.
    EXPECT_NEAR(ArcFeed(1.0f, {1, 0}, {0, 1}, 1000.0f, 1000.0f), 172.8f, 1e-3f);
    EXPECT_NEAR(CurveFeed(1.0f, 0.0f, 1000.0f, 1000.0f), 2.88f, 1e-4f);
    // The slower axis caps the feed: 100 steps/s is 60 units/min.
    EXPECT_NEAR(ArcFeed(20.0f, {20, 0}, {0, 20}, 1000.0f, 100.0f), 60.0f, 1e-3f);
    // The swept angle is the blend value of an arc: 90 degrees against A = 180.
    g_CurveFeedLimits.a = 180.0f;
    EXPECT_NEAR(ArcFeed(1.0f, {1, 0}, {0, 1}, 1000.0f, 1000.0f), 386.4f, 1e-3f);
}

}  // namespace
}  // namespace interptest
