// The linear planner: per-axis step rates, moves too small to step, pieces of a mapped
// move, the one-shot words ExecuteMove clears, arcs, brakes and preview runs. 1000 steps
// per unit on X, Y, Z.
#include "move_fixture.h"

#include <vector>

#include "data/settings/settings_tools.h"
#include "motion/knife_move.h"

namespace {

using movetest::kUnset;
using movetest::MoveTest;

// The path runs at the feed of the axis with the longest travel, and each axis gets its share of
// that by travel over path length. For 3-4-5 at 1000 steps/s, X gets 1000 x 3/5 = 600 and Y gets
// 1000 x 4/5 = 800.
TEST_F(MoveTest, StepRatesFromTheLeadingAxisFeed) {
    struct Case {
        const char* name;
        float x, y, z;
        int feed[3];
        // The case with 1 repeats the triangle on purpose: X and Y have equal steps per unit, so
        // shares taken by steps and by length are both 3/5 and 4/5.
        int vectorScale;
        // Rates after the ceilings. When one axis is over its own feed, all are scaled by the same
        // factor so the direction holds: Y wants 600 but may run 300, so X drops from 800 to 400
        // as well.
        int rate[3];
        int unscaled[3];
        // The step count of the leading axis: 4 units at 1000 steps per unit take 4000 ticks,
        // whatever the rates are.
        int ticks;
    } cases[] = {
        {"X alone", 10, 0, kUnset, {1000, 10'000, 10'000}, 0, {1000, 0, 0}, {1000, 0, 0}, 10'000},
        {"3-4-5 triangle", 3, 4, kUnset, {1000, 1000, 1000}, 0, {600, 800, 0}, {600, 800, 0}, 4000},
        {"by step counts", 3, 4, kUnset, {1000, 1000, 1000}, 1, {600, 800, 0}, {600, 800, 0}, 4000},
        {"Y over its ceiling", 4, 3, kUnset, {1000, 300, 1000}, 0, {400, 300, 0}, {800, 600, 0}, 4000},
        {"Z alone", 0, 0, 2, {1000, 1000, 500}, 0, {0, 0, 500}, {0, 0, 500}, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Position, step counts and ring go back to the start for each case, so a target equals
        // its travel and Queued(), which reads from index 1, finds this case's record alone.
        ResetMotionQueue();
        g_MotionWriteIndex = 1;
        g_MotionPrevIndex = 0;
        std::fill(g_AxisPosition, g_AxisPosition + 8, 0.0f);
        std::fill(g_AxisSegmentEnd, g_AxisSegmentEnd + 8, 0.0f);
        std::fill(g_SegmentStartSteps, g_SegmentStartSteps + 8, 0);
        for (int axis = 0; axis < 3; ++axis) g_AxisFeedRate[axis] = c.feed[axis];
        g_VectorScaleMode = c.vectorScale;
        FeedTo(c.x, c.y, c.z);
        ASSERT_EQ(g_LineError, 0);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(g_AxisMoveSpeed[axis], c.rate[axis]) << axis;
            EXPECT_EQ(g_AxisMoveSpeedUnscaled[axis], c.unscaled[axis]) << axis;
        }
        const auto records = Queued();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].ticks, c.ticks);
    }
}

// A record of one or two steps runs them in the time its chord takes: its leading axis,
// by whole steps, may lead where the path hardly moves along it (a one-step chord at 30°
// led by Y runs at half the path's speed by Y's share) and the tick rate would jump from
// record to record. 10 units/s along the path, so a chord of 0.001 takes 100 us.
TEST_F(MoveTest, ShortRecordsRunInTheTimeOfTheirChord) {
    struct Case {
        const char* name;
        float fromX, fromY, toX, toY;
        // Whole steps between the two ends, each truncated: X from 0.0009 to 0.001766 goes from
        // step 0 to step 1. In the second case X stays on step 0 and only Y crosses into a new
        // step.
        int ticks;
        // The long chord is 0.1 units with 0.0866 along X, so X leads with 0.866 of 10,000, which
        // is 8660. By the same rule the lone step of Y would run at 5000; the chord time of 100 us
        // makes it 10,000.
        int tickRate;  // BaseRate / 2 of the feed move
    } cases[] = {
        {"one step each way at 30 degrees, led by X", 0.0009f, 0.0009f, 0.0009f + 0.000866f, 0.0014f, 1, 10'000},
        {"one step of Y at 30 degrees", 0.0001f, 0.0009f, 0.0001f + 0.000866f, 0.0014f, 1, 10'000},
        {"two steps along X keep the feed", 0.0f, 0.0f, 0.002f, 0.0f, 2, 10'000},
        {"a long chord keeps its share", 0.0f, 0.0f, 0.0866f, 0.05f, 86, 8'660},
    };
    // 6000 units/min is 100 units/s, ten times the 10 units/s that 10,000 steps/s gives at 1000
    // steps per unit.
    g_AxisVelocity[0] = g_AxisVelocity[1] = 6000.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetMotionQueue();
        g_MotionWriteIndex = 1;
        g_MotionPrevIndex = 0;
        // Going to the start point may itself queue a record, since the position carries over from
        // the case before. The index is therefore taken after this move, and only the chord's
        // record is looked at.
        FeedTo(c.fromX, c.fromY);
        const int first = g_MotionWriteIndex;
        FeedTo(c.toX, c.toY);
        ASSERT_EQ(g_LineError, 0);
        ASSERT_EQ(g_MotionWriteIndex, NextRingIndex(first)) << "one record for the chord";
        EXPECT_EQ(Load(Rec(first), rec::Ticks), c.ticks);
        EXPECT_NEAR(Load(Rec(first), rec::BaseRate) / 2, c.tickRate, 1);
    }
}

// Steps come from the absolute target, not from the length of each move, so a fraction of a step
// is carried on instead of lost. 0.0004 is 0.4 of a step and queues nothing; the start count stays
// 0, and 0.0014 then makes 1.4, cut to one step.
TEST_F(MoveTest, MoveTooSmallToStepOnlyMovesThePosition) {
    FeedTo(0.0004f, kUnset);
    EXPECT_EQ(g_LineError, 0);
    EXPECT_TRUE(Queued().empty());
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 0.0004f);
    EXPECT_EQ(g_SegmentStartSteps[0], 0);
    FeedTo(0.0014f, kUnset);  // the steps of both moves together: one step
    const auto records = Queued();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].steps[0], 1);
}

// The pieces are equal in length but their ends are cut to whole steps: 2.5 in three ends at 833,
// 1666 and 2500, so the steps are 833, 833 and 834. The sum is exact because each end is taken
// from the whole path.
TEST_F(MoveTest, MappedMovesAreSplitByTheSplitLength) {
    g_AxisMap.axisInEffect[0] = 1;
    g_AxisMap.splitLength = 1.0f;
    struct Case {
        const char* name;
        int kind;
        float x;
        int splitRapids;
        int jog;
        std::vector<int> steps;
    } cases[] = {
        {"2.5 units: three pieces", interp::kCodeG1, 2.5f, 0, 0, {833, 833, 834}},
        {"exactly 2 units: two", interp::kCodeG1, 2.0f, 0, 0, {1000, 1000}},
        {"a rapid is not split", interp::kCodeG0, 2.5f, 0, 0, {2500}},
        {"unless MAPPING= R asks", interp::kCodeG0, 2.5f, 1, 0, {833, 833, 834}},
        {"nor a continuous jog", interp::kCodeG1, 2.5f, 0, 1, {2500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_AxisMap.splitRapids = c.splitRapids;
        g_JogContinuous = c.jog;
        ResetMotionQueue();
        g_MotionWriteIndex = 1;
        g_MotionPrevIndex = 0;
        MoveTo(c.kind, 0, 0);
        // The return to zero has queued records from the second case on, so the ring is emptied
        // again before the move under test.
        ResetMotionQueue();
        g_MotionWriteIndex = 1;
        g_MotionPrevIndex = 0;
        MoveTo(c.kind, c.x, kUnset);
        std::vector<int> steps;
        for (const auto& r : Queued()) steps.push_back(r.steps[0]);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(g_SegmentStartSteps[0], static_cast<int>(c.x * 1000.0f));
        EXPECT_FLOAT_EQ(g_AxisPosition[0], c.x);
        // Planning in pieces must leave the planner mode as it was set for the machine.
        EXPECT_EQ(g_PlannerMode, motion::kPlannerIterative);
    }
    g_JogContinuous = 0;
}

// Three pieces come from one commanded move. If each carried the wrap of -1, the knife axis would
// be taken back three turns instead of one.
TEST_F(MoveTest, KnifeWrapOfASplitMoveAppliesOnceOnItsLastPiece) {
    g_AxisMap.axisInEffect[0] = 1;
    g_AxisMap.splitLength = 1.0f;
    g_KnifeActive = 1;
    g_KnifeWrap = -1;
    FeedTo(2.5f, kUnset);
    std::vector<int> wraps;
    for (int index = 1; index != g_MotionWriteIndex; index = NextRingIndex(index)) {
        wraps.push_back(Load(Rec(index), rec::KnifeWrap));
    }
    g_KnifeActive = 0;
    g_KnifeWrap = 0;
    EXPECT_EQ(wraps, (std::vector<int>{0, 0, -1}));
}

// Only X is commanded here: one moving axis of the area is enough to bring on the split.
TEST_F(MoveTest, SurfaceMapSplitsMovesOverItsAxes) {
    g_SurfaceMap.area.inEffect = 1;
    g_SurfaceMap.area.axisA = 0;
    g_SurfaceMap.area.axisB = 1;
    g_SurfaceMap.area.axisC = 2;
    g_SurfaceMap.area.i = 0.5f;
    FeedTo(1.0f, kUnset);  // 1 / 0.5 + 0.9999 truncates to 2
    EXPECT_EQ(Queued().size(), 2u);
}

// The word is used up by the move, while the mode it chose can still be read afterwards.
TEST_F(MoveTest, CornerOneShotTurnsTheJunctionLimitOff) {
    g_CornerMode3 = 1;
    FeedTo(1, kUnset);
    EXPECT_EQ(g_PlannerMode, motion::kPlannerNoJunctionLimit);
    EXPECT_EQ(g_CornerMode3, 0);
}

TEST_F(MoveTest, ExecuteMoveClearsTheOneShotWords) {
    struct Case {
        const char* name;
        int levelKind;
        int homingRun;
        bool cleared;
    } cases[] = {
        {"user file", motion::kLevelUserFile, 0, true},
        {"generated lines keep them", motion::kLevelGenerated, 0, false},
        {"unless a homing pass runs", motion::kLevelGenerated, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_LevelKind[0] = c.levelKind;
        g_HomingRun = c.homingRun;
        g_RecordKindNext = 2;
        g_ProbeFlagsNext = 1;
        g_SlowLoopsNext = 3;
        // The one-line distance mode is cleared in all three cases, unlike the words above it.
        // Being incremental, it also makes each pass a real move of 0.5 from wherever the last one
        // ended.
        g_DistanceModeOnce = app::kDistanceIncremental;
        FeedTo(0.5f, kUnset);
        EXPECT_EQ(g_DistanceModeOnce, 0);
        EXPECT_EQ(g_RecordKindNext, c.cleared ? 0 : 2);
        EXPECT_EQ(g_ProbeFlagsNext, c.cleared ? 0 : 1);
        EXPECT_EQ(g_SlowLoopsNext, c.cleared ? 0 : 3);
    }
}

TEST_F(MoveTest, ArcWhoseEndsAreNotOnOneCircleEndsTheLine) {
    // No centre words: the centre is the start, which the end is 7.07 away from.
    MoveTo(interp::kCodeG2, 5, 5);
    // The start lies at radius 0 and the end at 7.07, so the line is refused before a record is
    // written or the position moves.
    EXPECT_EQ(g_LineError, 4);
    EXPECT_TRUE(Queued().empty());
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 0.0f);
    EXPECT_EQ(g_ArcPlane.first, 0);
    EXPECT_EQ(g_ArcPlane.second, 1);
}

// X starts with its brake on and must wait for the release, so a dwell record comes before the
// move; a delay of 0.5 gives 100 ticks. Y stands still, and engaging its brake adds no record,
// which leaves two in all.
TEST_F(MoveTest, BrakeReleasesBeforeItsAxisMovesAndEngagesWhenItStands) {
    g_AnyAxisBrake = 1;
    g_AxisHasBrake[0] = g_AxisHasBrake[1] = 1;
    g_AxisBrakeEngaged[0] = 1;
    g_AxisBrakeEngaged[1] = 0;
    g_AxisBrakeDelay[0] = 0.5f;
    FeedTo(1, kUnset);
    EXPECT_EQ(g_AxisBrakeEngaged[0], 0);
    EXPECT_EQ(g_AxisBrakeEngaged[1], 1);
    const auto records = Queued();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, kRecordDwell);
    EXPECT_EQ(records[0].ticks, 100);
    EXPECT_EQ(records[1].steps[0], 1000);
}

// The position has to advance even though nothing is queued, or the next line of a preview would
// start from the wrong place.
TEST_F(MoveTest, PreviewRunMovesThePositionAndQueuesNothing) {
    g_PreviewMode = 3;
    FeedTo(4, 5);
    EXPECT_TRUE(Queued().empty());
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 4.0f);
    EXPECT_FLOAT_EQ(g_AxisPosition[1], 5.0f);
    g_PreviewMode = 0;
}

// The target 1e9 is first clamped to 99,999 units, and the step count of about 1e10 is then held
// at the largest 32-bit value. Starting near step -1000 makes the difference larger still than
// that value, so the delta needs its own hold.
TEST_F(MoveTest, TargetBeyondTheStepRangeIsHeldAtItsEnd) {
    g_StepsPerUnit[0] = 1e5f;  // 99,999 units: about 1e10 steps
    const float unset[motion::kLimitAxes] = {kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};
    SetSoftLimitHigh(unset);
    FeedTo(-0.01f, kUnset);
    FeedTo(1e9f, kUnset);
    EXPECT_EQ(g_SegmentEndSteps[0], 2147483647);
    EXPECT_EQ(g_StepDelta[0], 2147483647);  // not wrapped round to a move the other way
}

}  // namespace
