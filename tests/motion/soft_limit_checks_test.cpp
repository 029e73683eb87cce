// Soft limits and boundaries: their step tables, the move check with its codes, the
// planner's errors, the vertical clamp, the distance to the nearest fence and the height
// axis's jog target. 1000 steps per unit on X, Y, Z.
#include <string>

#include "move_fixture.h"

namespace {

using movetest::kUnset;
using movetest::MoveTest;
using Six = float[motion::kLimitAxes];

// These tests check a move against two kinds of fence on each axis: soft limits in machine
// coordinates, and boundaries given in program coordinates and shifted by the work offset. The
// fixture sets soft limits of 0 to 10 on X, Y and Z and leaves the other three axes open. Some
// tests write the position and step globals directly and call CheckSoftLimits; others go through
// FeedTo, or through the shared block for the height jog. The checks read step tables that are
// filled when a limit is set, so a work offset changed afterwards takes effect only after
// RecomputeStepLimits.
class SoftLimitTest : public MoveTest {
protected:
    void SetUp() override {
        MoveTest::SetUp();
        const Six low = {0, 0, 0, kUnset, kUnset, kUnset};
        const Six high = {10, 10, 10, kUnset, kUnset, kUnset};
        SetSoftLimitLow(low);
        SetSoftLimitHigh(high);
    }

    // The check of a move of one axis from `from` to `to`.
    static int Check(int axis, float from, float to, int& side) {
        // Deltas left by an earlier call would count as movement on other axes, so all are cleared
        // and those axes rest at 5, inside the range.
        std::fill(g_StepDelta, g_StepDelta + app::kMaxAxes, 0);
        for (int a = 0; a < 3; ++a) g_AxisPosition[a] = g_AxisSegmentEnd[a] = 5.0f;
        g_AxisPosition[axis] = from;
        g_AxisSegmentEnd[axis] = to;
        // Both ends are truncated to steps before subtracting: 5 to -0.001 gives -1 - 5000 =
        // -5001. The sign tells the check which way the axis travels.
        g_StepDelta[axis] = static_cast<int>(to * 1000.0f) - static_cast<int>(from * 1000.0f);
        int hitAxis = -1;
        side = 0;
        return CheckSoftLimits(hitAxis, side);
    }
};

// The offset is set before the boundaries because setting them fills the tables: X low becomes
// -2.5 + 5 = 2.5 units, or 2500 steps. The first argument decides whether the boundary is also
// saved; the saved value stays in program coordinates, 10 and not 15.
TEST_F(SoftLimitTest, StepTablesFromLimitsBoundariesAndWorkOffset) {
    g_WorkOffset[0] = 5.0f;
    const Six boundLow = {-2.5f, kUnset, kUnset, kUnset, kUnset, kUnset};
    const Six boundHigh = {10, 1e7f, kUnset, kUnset, kUnset, kUnset};
    SetBoundaryLow(0, boundLow);
    SetBoundaryHigh(1, boundHigh);
    EXPECT_EQ(g_SoftLimitLowSteps[0], 0);
    EXPECT_EQ(g_SoftLimitHighSteps[0], 10'000);
    EXPECT_EQ(g_SoftLimitLowSteps[3], motion::kNoLowLimitSteps);
    EXPECT_EQ(g_SoftLimitHighSteps[3], motion::kNoHighLimitSteps);
    EXPECT_EQ(g_BoundaryLowSteps[0], 2'500);
    EXPECT_EQ(g_BoundaryHighSteps[0], 15'000);  // HIBOUND 10 + work offset 5
    EXPECT_EQ(g_BoundaryHighSteps[1], motion::kNoHighLimitSteps);  // 1e10 steps held at the range
    EXPECT_FLOAT_EQ(g_BoundaryHighSaved[0], 10.0f);
    EXPECT_FLOAT_EQ(g_BoundaryLowSaved[0], kUnset);  // not asked to save

    // Only the offset changes here, so the new 11,000 shows that the recompute starts from the
    // kept boundary of 10 and does not shift the old 15,000 again.
    g_WorkOffset[0] = 1.0f;
    RecomputeStepLimits();
    EXPECT_EQ(g_BoundaryHighSteps[0], 11'000);
}

// A soft limit's code is 2 * axis + 1 for the low side and 2 * axis + 2 for the high side, so Z
// low is 5. Direction matters as well as the end point: an axis already outside may move back
// toward the range, even if it ends outside, but not further away. Ending exactly on a limit is
// allowed.
TEST_F(SoftLimitTest, MoveCheckCodesAndSides) {
    struct Case {
        const char* name;
        int axis;
        float from, to;
        int code, side;
    } cases[] = {
        {"just below the low limit", 0, 5, -0.001f, 1, -1},
        {"resting below, toward the range", 0, -1, -0.5f, 0, 0},
        {"resting below, further out", 0, -1, -2, 1, -1},
        {"past the high limit", 0, 5, 10.001f, 2, 1},
        {"on the high limit", 0, 5, 10, 0, 0},
        {"resting above, further out", 0, 11, 12, 2, 1},
        {"resting above, toward the range", 0, 11, 10.5f, 0, 0},
        {"below the low to above the high", 0, -1, 11, 2, 1},
        {"Y past its high limit", 1, 0, 10.1f, 4, 1},
        {"Z below its low limit", 2, 5, -3, 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int side = 0;
        EXPECT_EQ(Check(c.axis, c.from, c.to, side), c.code);
        EXPECT_EQ(side, c.side);
    }
}

// Boundary codes are the soft limit codes plus 20: 2 * axis + 21 for low, 2 * axis + 22 for high.
// With a work offset of 5 the X boundary of 10 lies at machine 15.
TEST_F(SoftLimitTest, BoundariesFollowTheWorkOffsetAndTheLastHitWins) {
    g_WorkOffset[0] = 5.0f;
    g_WorkOffset[1] = 0.0f;
    const Six high = {10, 3, kUnset, kUnset, kUnset, kUnset};
    SetBoundaryHigh(1, high);
    int side = 0;
    EXPECT_EQ(Check(0, 0, 14.9f, side), 2);  // soft limit 10 trips first
    // Moving the soft limit out to 100 leaves the boundary at 15 as the only X fence in reach, so
    // 14.9 passes and 15.5 does not.
    const Six wide = {100, 100, 100, kUnset, kUnset, kUnset};
    SetSoftLimitHigh(wide);
    EXPECT_EQ(Check(0, 0, 14.9f, side), 0);
    EXPECT_EQ(Check(0, 0, 15.5f, side), 22);
    EXPECT_EQ(side, 1);

    // X beyond its soft low and Y beyond its boundary: the higher axis is reported.
    std::fill(g_StepDelta, g_StepDelta + app::kMaxAxes, 0);
    // The globals are filled by hand because Check moves one axis only. X alone would give code 1;
    // Y ends at 4, beyond its boundary at 3, and gives 24.
    g_AxisPosition[0] = 5;
    g_AxisSegmentEnd[0] = -1;
    g_AxisPosition[1] = 0;
    g_AxisSegmentEnd[1] = 4;
    g_StepDelta[0] = -6000;
    g_StepDelta[1] = 4000;
    int axis = -1;
    EXPECT_EQ(CheckSoftLimits(axis, side), 2 * 1 + 22);
    EXPECT_EQ(axis, 1);

    // The same move that just gave 24 now gives 0, so this switch turns off the boundaries along
    // with the soft limits.
    EnableSoftLimits(0);
    EXPECT_FALSE(SoftLimitsEnabled());
    EXPECT_EQ(CheckSoftLimits(axis, side), 0);
}

// The soft low is lowered to -1 so that an end at -0.5 can only trip the boundary. With a work
// offset of 2 the boundary of 0 lies at machine 2, and an end at 1.5 gives 25.
TEST_F(SoftLimitTest, VerticalAxisBoundaryNeedsAWorkOffset) {
    const Six low = {kUnset, kUnset, -1, kUnset, kUnset, kUnset};
    SetSoftLimitLow(low);
    SetBoundaryLow(1, {kUnset, kUnset, 0, kUnset, kUnset, kUnset});
    int side = 0;
    EXPECT_EQ(Check(2, 5, -0.5f, side), 0);  // work offset 0: no boundary on Z
    g_WorkOffset[2] = 2.0f;
    RecomputeStepLimits();
    EXPECT_EQ(Check(2, 5, 1.5f, side), 2 * 2 + 21);
}

// A refused move must leave no trace: the write index, position and segment end stay as they were,
// so the next move is still planned from 5, 5. The error text names the axis and the side.
TEST_F(SoftLimitTest, PlannerRefusesTheMoveAndQueuesNothing) {
    struct Case {
        const char* name;
        float x, y;
        int error;
        const char* text;
    } cases[] = {
        {"X just below 0", -0.001f, 5, 8, "[X-]"},
        {"Y 0.1 beyond 10", 5, 10.1f, 8, "[Y+]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_LineError = 0;
        FeedTo(5, 5);
        ASSERT_EQ(g_LineError, 0);
        // Taken after the move to the start point, so that only the refused move could change it.
        const int writeIndex = g_MotionWriteIndex;
        FeedTo(c.x, c.y);
        EXPECT_EQ(g_LineError, c.error);
        EXPECT_EQ(std::string(g_LineErrorText), c.text);
        EXPECT_EQ(g_MotionWriteIndex, writeIndex);
        EXPECT_FLOAT_EQ(g_AxisPosition[0], 5.0f);
        EXPECT_FLOAT_EQ(g_AxisPosition[1], 5.0f);
        EXPECT_FLOAT_EQ(g_AxisSegmentEnd[0], 5.0f);
        EXPECT_EQ(g_SegmentEndSteps[1], 5000);
    }

    g_LineError = 0;
    g_WorkOffset[0] = 1.0f;
    // The boundary is 8 + 1 = 9 in machine units. Machine 9.5 is still inside the soft limit of
    // 10, so the error is the boundary's 21 and not the soft limit's 8.
    SetBoundaryHigh(1, {8, kUnset, kUnset, kUnset, kUnset, kUnset});
    FeedTo(8.5f, 5);  // program 8.5 is machine 9.5, beyond the boundary at 9
    EXPECT_EQ(g_LineError, 21);
    EXPECT_EQ(std::string(g_LineErrorText), "[X+]");

    g_LineError = 0;
    g_SoftLimitMode = 0;  // SOFTLIM= off: nothing is checked
    FeedTo(-3, 5);
    EXPECT_EQ(g_LineError, 0);
    // Positions are machine coordinates: program -3 plus the offset of 1.
    EXPECT_FLOAT_EQ(g_AxisPosition[0], -2.0f);
}

// With this option a Z move past a limit is shortened instead of refused. From 5 toward -3 the
// queued record holds -5000 steps, not -8000, and the stored position agrees with the steps, so
// later moves start from the true height.
TEST_F(SoftLimitTest, VerticalClampEndsExactlyOnTheFence) {
    g_SoftLimitOption = 1;
    FeedTo(5, 5, 5);
    FeedTo(kUnset, kUnset, -3);
    EXPECT_EQ(g_LineError, 0);
    EXPECT_EQ(g_SegmentEndSteps[2], 0);
    EXPECT_FLOAT_EQ(g_AxisPosition[2], 0.0f);
    const auto records = Queued();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().steps[2], -5000);

    FeedTo(kUnset, kUnset, 12);  // up past the high limit: pulled back to 10
    EXPECT_EQ(g_SegmentEndSteps[2], 10'000);
    EXPECT_FLOAT_EQ(g_AxisPosition[2], 10.0f);
}

// Results are in program coordinates with the local offset taken off too. On X the soft low is 0 -
// 2 - 1 = -3 and the soft high 10 - 3 = 7; a boundary loses only the local offset, so -1 becomes
// -2 and 4 becomes 3. The nearer fence wins, and kind tells which it was: 1 soft limit, 2
// boundary, 0 none.
TEST_F(SoftLimitTest, DistanceToTheNearestFence) {
    struct Case {
        const char* name;
        int axis, direction;
        float boundLow, boundHigh;
        float expected;
        int kind;
    } cases[] = {
        {"soft low in program coordinates", 0, -1, kUnset, kUnset, -3, 1},
        {"a boundary low above it", 0, -1, -1, kUnset, -2, 2},
        {"a boundary low below it", 0, -1, -5, kUnset, -3, 1},
        {"soft high", 0, 1, kUnset, kUnset, 7, 1},
        {"boundary high nearer", 0, 1, kUnset, 4, 3, 2},
        {"an axis without limits", 4, 1, kUnset, kUnset, kUnset, 0},
        {"vertical low boundary without work offset", 2, -1, 3, kUnset, 0, 1},
    };
    g_WorkOffset[0] = 2.0f;
    g_LocalOffset[0] = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both boundaries are set again for each case, unset values included, so none carries over
        // from the case before. Z gets the low one too, for the last case, where it is ignored
        // because Z has no work offset.
        SetBoundaryLow(0, {c.boundLow, kUnset, c.boundLow, kUnset, kUnset, kUnset});
        SetBoundaryHigh(0, {c.boundHigh, kUnset, kUnset, kUnset, kUnset, kUnset});
        int kind = -1;
        EXPECT_FLOAT_EQ(DistanceToLimit(c.axis, c.direction, kind), c.expected);
        EXPECT_EQ(kind, c.kind);
    }
}

// The jog starts at 5000 steps, height 5. A given target decides the direction, which is written
// back through the reference; without a target the direction alone sends the axis to the fence on
// that side.
TEST_F(SoftLimitTest, HeightJogTargetStopsAtTheFences) {
    Store(Block(), shm::HeightAxis, 2);
    Store(Block(), shm::AxisPosition, 2, 5000);
    struct Case {
        const char* name;
        int direction;
        float target;
        int valid, steps, movesTo;
    } cases[] = {
        {"target below the soft low", 0, -1, 1, 0, -1},
        {"target inside", 0, 7.5f, 1, 7500, 1},
        {"1000 units up", 1, kUnset, 1, 10'000, 1},
        {"1000 units down", -1, kUnset, 1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int direction = c.direction;
        EXPECT_EQ(JogLimitTarget(direction, c.target), c.valid);
        EXPECT_EQ(direction, c.movesTo);
        EXPECT_EQ(Load(Block(), shm::HeightTarget), c.steps);
        EXPECT_EQ(Load(Block(), shm::HeightTargetValid), 1);
    }
    // With neither a direction nor a target there is nowhere to go: the call answers 0 and clears
    // the valid flag that the last case left set.
    int none = 0;
    EXPECT_EQ(JogLimitTarget(none, kUnset), 0);
    EXPECT_EQ(Load(Block(), shm::HeightTargetValid), 0);
}

}  // namespace
