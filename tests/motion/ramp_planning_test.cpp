// Speed planning through the writers: junction speeds by mode and method, the backward
// pass, the tick split when the ramps do not fit, and how far back records are released.
#include <random>

#include "motion/speed/ramp.h"
#include "tests/motion/ramp_engine_stepper.h"
#include "tests/motion/records_fixture.h"

namespace recordstest {
namespace {

class SpeedPlanningTest : public RecordsTest {
protected:
    int RingLength() const override { return 64; }

    int Start(int i) { return Load(Rec(i), rec::StartSpeed); }
    int Cruise(int i) { return Load(Rec(i), rec::CruiseSpeed); }
    int End(int i) { return Load(Rec(i), rec::EndSpeed); }
};

TEST_F(SpeedPlanningTest, JunctionSpeedsByModeAndMethod) {
    // Rapids along X at 2000 steps/s, 20,000 steps/s²: the first method's jump limit is
    // sqrt(20,000) = 141; the second method's, between rapids, the minimum rate.
    struct Case {
        int variant;
        int mode;
        int recordKind;
        int secondDx;
        int end;    // of the first move
        int start;  // of the second
    };
    const Case cases[] = {
        {2, motion::kPlannerIterative, 0, 1000, 2000, 2000},   // collinear: full speed through
        {2, motion::kPlannerIterative, 0, -1000, 141, 141},    // reversal: max(step / 2, jump)
        {2, motion::kPlannerClamp, 0, 1000, 141, 141},
        {2, motion::kPlannerNoJunctionLimit, 0, -1000, 2000, 2000},
        {2, motion::kPlannerIterative, kRecordMoveToSwitches, 1000, 141, 141},  // switch moves clamp
        {1, motion::kPlannerClamp, 0, 1000, 20, 20},
        {1, motion::kPlannerIterative, 0, -1000, 20, 20},      // the exit first; both meet at the lower
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "variant " << c.variant << " mode " << c.mode << " second " << c.secondDx);
        ResetMotionQueue();
        g_PlannerVariant = c.variant;
        g_PlannerMode = c.mode;
        Rapid(1000, 0, 0, 2000);
        g_RecordKindNext = c.recordKind;
        Rapid(c.secondDx, 0, 0, 2000);
        g_RecordKindNext = 0;
        EXPECT_EQ(End(1), c.end);
        EXPECT_EQ(Start(2), c.start);
        EXPECT_EQ(Cruise(2), 2000);
    }
}

TEST_F(SpeedPlanningTest, FirstRecordStartsAtRestAndTheLeadingAxisSharesAcceleration) {
    g_AxisAccel[1] = 5000;
    Rapid(1000, 1000, 0, 2000);  // Y can follow X only at its own 5,000 steps/s²
    EXPECT_EQ(Start(1), 20);
    EXPECT_EQ(Load(Rec(1), rec::Accel), 5000);
    Rapid(1000, 250, 0, 2000);   // a quarter of X's steps: 20,000 x 1/4 is within Y's
    EXPECT_EQ(Load(Rec(2), rec::Accel), 20'000);
}

TEST_F(SpeedPlanningTest, EveryRecordCanReachItsEndSpeed) {
    const int lengths[] = {2000, 60, 60, 3000, 40, 500, 20};
    for (int length : lengths) Rapid(length, 0, 0, 9000);
    QueueEndMarker(0);
    const int last = static_cast<int>(std::size(lengths));
    EXPECT_EQ(End(last), 20);
    for (int i = 1; i <= last; ++i) {
        SCOPED_TRACE(testing::Message() << "record " << i);
        EXPECT_EQ(StateOf(i), kRecordReleased);
        const int a = Load(Rec(i), rec::Accel);
        const int ticks = Load(Rec(i), rec::Ticks);
        if (End(i) > Start(i)) {
            EXPECT_GE(FollowedSpeedAfter(Start(i), a, ticks, 50), End(i));
        } else {
            EXPECT_GE(StopSpeedAfter(End(i), a, ticks, 50), Start(i));
        }
        EXPECT_GE(Cruise(i), std::max(Start(i), End(i)));
        EXPECT_LE(Load(Rec(i), rec::AccelTicks) + Load(Rec(i), rec::DecelTicks), ticks + 1);
    }
}

TEST_F(SpeedPlanningTest, NeighboursMeetAtOneSpeed) {
    // Speeds are tick rates of each record's leading axis, which the engine cannot jump:
    // a corner that changes the leading axis, a reversal, short records that cannot reach
    // their junction speed, and a slower axis taking the lead.
    g_AxisAccel[2] = 5000;
    Rapid(1000, 0, 0, 9000);
    Rapid(300, 900, 0, 9000);
    Rapid(20, 30, 0, 9000);
    Rapid(-20, 0, 0, 9000);
    Rapid(-600, 0, 0, 9000);
    Rapid(100, 0, 700, 4000);
    Rapid(900, 0, 0, 9000);
    QueueEndMarker(0);
    for (int i = 1; i < 7; ++i) {
        EXPECT_EQ(StateOf(i), kRecordReleased) << i;
        EXPECT_EQ(End(i), Start(i + 1)) << "records " << i << " and " << i + 1;
    }
    EXPECT_EQ(End(7), 20);
}

TEST_F(SpeedPlanningTest, RampsLongerThanTheRecordLowerTheCruiseToTheHigherEnd) {
    // 62 ticks from 20 toward 3000, meeting the next move at about 1500: the ramps take
    // more than 0.9 x 62 ticks even without cruising.
    Rapid(62, 0, 0, 3000);
    Rapid(1000, 0, 0, 1500);
    EXPECT_LT(Start(1), End(1));
    EXPECT_EQ(Cruise(1), End(1));
    EXPECT_EQ(Load(Rec(1), rec::DecelTicks), 0);
    EXPECT_EQ(Load(Rec(1), rec::AccelTicks), RampTickCount(Start(1), End(1), kAxisAccel, 50));
}

TEST_F(SpeedPlanningTest, DecelerationNeverCountsMoreTicksThanItsRecord) {
    // 122 down to 20 steps/s in 3 ticks: the ramp from 20 starts straight at 34 a tick
    // (20,000 / 600 + 1), so 3 ticks reach 122 exactly, and the tick count 102 / 34 + 1
    // says 4. The engine sets its deceleration up on the tick whose ticks left equal
    // DecelTicks: with 4 that tick never comes, and it walks down fields never set up.
    ASSERT_EQ(RampSpeedAfter(20, kAxisAccel, 3, 50), 122);
    ASSERT_EQ(RampTickCount(20, 122, kAxisAccel, 50), 4);
    Rapid(3, 0, 0, 5000);
    void* r = Rec(1);
    Store(r, rec::StartSpeed, 122);
    Store(r, rec::CruiseSpeed, 122);
    QueueEndMarker(0);
    ASSERT_EQ(StateOf(1), kRecordReleased);
    EXPECT_EQ(Start(1), 122);
    EXPECT_EQ(End(1), 20);
    EXPECT_EQ(Load(r, rec::DecelTicks), 3);
    const RampPlan plan{122, 122, 20, kAxisAccel, Load(r, rec::AccelTicks), 3, 3};
    const RampState st{Load(r, rec::RampStep),       Load(r, rec::RampInc),        Load(r, rec::RampBase),
                       Load(r, rec::RampCount),      Load(r, rec::RampNextSquare), Load(r, rec::RampLinearMark),
                       Load(r, rec::RampGap)};
    EXPECT_NEAR(rampstest::StepEngine(st, plan).rate.back(), 20, 1);
}

TEST_F(SpeedPlanningTest, ReleasedOnlyAsFarBackAsTheMachineCouldStop) {
    // 50-step moves at 10,000 steps/s: a stop from full speed takes about 50 of them.
    constexpr int kMoves = 40;
    for (int i = 0; i < kMoves; ++i) Rapid(50, 0, 0, 10'000);
    const int last = kMoves;
    EXPECT_EQ(StateOf(last), kRecordPlanned);
    EXPECT_EQ(StateOf(1), kRecordReleased);
    int firstPlanned = 1;
    while (StateOf(firstPlanned) == kRecordReleased) ++firstPlanned;
    for (int i = firstPlanned; i <= last; ++i) EXPECT_EQ(StateOf(i), kRecordPlanned) << i;
    // Stepping back from a stop at the end of the record before the last (the newest one
    // planned when the last was written): the records after the first planned one could
    // not have stopped in time, the first planned one could.
    int v = StopSpeedAfter(20, kAxisAccel, 50, 50);
    for (int i = last - 1; i > firstPlanned; --i) {
        EXPECT_LT(v, Start(i)) << i;
        v = StopSpeedAfter(v, kAxisAccel, 50, 50);
    }
    EXPECT_GE(v, Start(firstPlanned));

    QueueEndMarker(0);
    for (int i = 1; i <= last; ++i) EXPECT_EQ(StateOf(i), kRecordReleased) << i;
    EXPECT_EQ(StateOf(last + 1), kRecordEndOfJob);
}

// The release walk's evaluator for one acceleration gives RampSpeedAfter's speed to the
// step, over the accelerations, caps, start speeds and tick counts records carry, the
// zero and negative settings that are taken as 1 included.
TEST(RampSpeedsAtTest, GivesRampSpeedAfterToTheStep) {
    std::mt19937_64 random(29);
    const std::int64_t accels[] = {0, -5, 1, 100, 9'999, 100'000, 600'000, 1'200'000, 50'000'000};
    const std::int64_t caps[] = {0, 1, 50, 1'000, 49'999};
    int wrong = 0;
    for (std::int64_t a : accels) {
        for (std::int64_t cap : caps) {
            const RampSpeedsAt speeds(a, cap);
            for (int i = 0; i < 5'000; ++i) {
                const std::int64_t s0 = i % 7 == 0 ? motion::kMinStepRate : static_cast<std::int64_t>(random() % 80'000);
                const std::int64_t n = static_cast<std::int64_t>(random() % (i % 3 == 0 ? 4 : 3'000));
                const int expected = RampSpeedAfter(s0, a, n, cap);
                const int got = speeds.After(s0, n);
                if (got != expected && ++wrong <= 10) {
                    ADD_FAILURE() << "a " << a << " cap " << cap << " s0 " << s0 << " n " << n << ": " << got
                                  << " where " << expected;
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace recordstest
