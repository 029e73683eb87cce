// Corner speed factors from the turn of the path, and the planner's position taken back
// from the card after a stop.
#include <cmath>

#include "move_fixture.h"

namespace {

using movetest::kUnset;
using movetest::MoveTest;

class CornerTest : public MoveTest {
protected:
    void SetUp() override {
        MoveTest::SetUp();
        g_CornerLow = 2;
        g_CornerHigh = 10;
        g_CornerFactorBase[1] = 0.5f;
    }
};

TEST_F(CornerTest, LinearModeFromLowAtRightAnglesToHighStraightOn) {
    struct Step {
        const char* name;
        float x, y;
        float factorX;  // Y gets half of it (its base is 0.5)
    } path[] = {
        {"first move: no history", 10, 0, 2},
        {"straight on", 20, 0, 10},
        {"a right angle", 20, 10, 2},
        {"45 degrees", 30, 20, 6},
        {"a full reversal", 20, 10, 2},
    };
    for (const Step& s : path) {
        SCOPED_TRACE(s.name);
        FeedTo(s.x, s.y);
        EXPECT_NEAR(g_CornerFactor[0], s.factorX, 1e-4);
        EXPECT_NEAR(g_CornerFactor[1], s.factorX / 2, 1e-4);
    }
}

TEST_F(CornerTest, GainModeFallsWithTheSineOfTheTurn) {
    g_CornerGain = 1.0f;
    struct Step {
        float x, y;
        float factorX;
    } path[] = {
        {10, 0, 2},
        {20, 0, 10},
        {30, 10, 10 * (1 - std::sin(0.785398f))},
        {20, 0, 1},  // a reversal: 10 x (1 - sin 90°) = 0, never below 1
    };
    for (const Step& s : path) {
        FeedTo(s.x, s.y);
        EXPECT_NEAR(g_CornerFactor[0], s.factorX, 1e-4) << s.x << ", " << s.y;
    }
}

TEST_F(CornerTest, AxisOfNoKindKeepsTheLowFactorAndResetForgetsThePath) {
    FeedTo(10, 0);
    g_AxisKinds[2] = app::kAxisKindNone;
    FeedTo(20, 0, 1);  // straight on in X, but Z has no kind
    EXPECT_NEAR(g_CornerFactor[0], 2.0f, 1e-4);
    g_AxisKinds[2] = app::kAxisKindVertical;
    // Z's history stood still while it had no kind: the path turns from (-10, 0, 0) back
    // to (10, 0, 1), a deflection of pi - acos(-10 / sqrt(101)) = 0.099669.
    FeedTo(30, 0);
    EXPECT_NEAR(g_CornerFactor[0], 2 + (1 - 0.099669 / 1.570796) * 8, 1e-4);

    ResetCornerHistory();
    EXPECT_EQ(g_CornerHistoryValid, 0);
    EXPECT_FLOAT_EQ(g_CornerGroups[0].last[0], 30.0f);
    FeedTo(40, 0);
    EXPECT_NEAR(g_CornerFactor[0], 2.0f, 1e-4);
}

TEST_F(MoveTest, ResyncTakesTheCardsStepsAsThePosition) {
    g_StepsPerUnit[0] = 754.53f;
    FeedTo(10, 1);
    const int plannedY = g_SegmentEndSteps[1];
    const float plannedYPosition = g_AxisPosition[1];
    for (int card : {0, 1, -1, 999, 1000, 4321, 123'457, -98'765, 7'545'300}) {
        SCOPED_TRACE(card);
        Store(Block(), shm::AxisPosition, 0, card);
        Store(Block(), shm::AxisPosition, 1, plannedY);
        ResyncPositions();
        EXPECT_EQ(g_SegmentStartSteps[0], card);
        EXPECT_EQ(g_SegmentEndSteps[0], card);
        EXPECT_EQ(static_cast<int>(g_AxisPosition[0] * g_StepsPerUnit[0]), card);
        EXPECT_FLOAT_EQ(g_AxisSegmentEnd[0], g_AxisPosition[0]);
        EXPECT_FLOAT_EQ(g_AxisPosition[1], plannedYPosition);
    }
}

}  // namespace
