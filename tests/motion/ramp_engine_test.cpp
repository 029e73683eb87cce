// The ramp fields a record is released with, stepped tick by tick with the card engine's
// arithmetic (ramp_engine_stepper.h): the engine must reach the planned speeds, cruise no
// faster than planned and end at the planned end speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "motion/speed/ramp.h"
#include "tests/motion/ramp_engine_stepper.h"
#include "tests/motion/records_fixture.h"

namespace {

using rampstest::StepEngine;

// What the engine does with the fields of a record planned with these speeds.
void ExpectReachesPlannedSpeeds(const RampPlan& plan, const std::vector<int>& speeds) {
    SCOPED_TRACE(testing::Message() << plan.startSpeed << " -> " << plan.cruiseSpeed << " -> " << plan.endSpeed
                                    << ", a " << plan.accel << ", ticks " << plan.ticks << " (" << plan.accelTicks
                                    << " up, " << plan.decelTicks << " down)");
    ASSERT_FALSE(speeds.empty());
    EXPECT_LE(*std::max_element(speeds.begin(), speeds.end()), plan.cruiseSpeed + 1);
    const int last = speeds.back();
    if (plan.decelTicks > 0) {
        EXPECT_NEAR(last, plan.endSpeed, std::max(1, plan.endSpeed / 200));
    } else if (plan.accelTicks > 0) {
        // Accelerating to the end: the engine may arrive a few ticks late, never early.
        EXPECT_LE(last, plan.endSpeed);
        EXPECT_GE(last, plan.endSpeed - std::max(2, plan.endSpeed * 3 / 100));
    }
    if (plan.accelTicks > 0 && plan.accelTicks + plan.decelTicks < plan.ticks) {
        EXPECT_EQ(*std::max_element(speeds.begin(), speeds.end()), plan.cruiseSpeed);
    }
}

RampPlan Plan(int s, int c, int e, int a, int ticks, int cap) {
    return {s, c, e, a, RampTickCount(s, c, a, cap), RampTickCount(e, c, a, cap), ticks};
}

std::vector<int> RunFitted(const RampPlan& plan, int cap) {
    const auto c = static_cast<std::uint16_t>(cap);
    return StepEngine(FitRampToEngine(ComputeRecordRamp(plan, c), plan, c), plan).ramp;
}

TEST(RampEngine, SquareMarksAloneDoNotBringTheEngineToTheEndSpeed) {
    // Without the fit the engine's count runs ahead of its speed while it accelerates,
    // and its deceleration ends thousands of steps per second above the end speed.
    const RampPlan plan = Plan(20, 10'000, 20, 20'000, 60'000, 50);
    const std::vector<int> raw = StepEngine(ComputeRecordRamp(plan, 50), plan).ramp;
    EXPECT_GT(raw.back(), 1000);
    ExpectReachesPlannedSpeeds(plan, RunFitted(plan, 50));
}

TEST(RampEngine, ReachesThePlannedSpeeds) {
    struct Case {
        int s, c, e, a, ticks, cap;
        bool accelOnly, decelOnly;
    };
    const Case cases[] = {
        {20, 10'000, 20, 20'000, 60'000, 50, false, false},
        {20, 3000, 20, 5000, 12'000, 50, false, false},
        {500, 2000, 300, 20'000, 3000, 50, false, false},
        {20, 300, 20, 20'000, 100, 50, false, false},       // no square mark at all
        {20, 600, 20, 2000, 1000, 10, false, false},
        {2989, 53'915, 2989, 500'000, 9000, 200, false, false},
        {743, 7571, 3984, 2000, 35'838, 10, false, false},  // end speed on the last square mark
        {20, 0, 0, 20'000, 2000, 50, true, false},
        {3927, 0, 0, 2'000'000, 34, 200, true, false},
        {0, 0, 20, 20'000, 3000, 50, false, true},
        {0, 0, 2555, 100'000, 20'000, 10, false, true},
    };
    for (const Case& c : cases) {
        RampPlan plan;
        if (c.accelOnly) {
            const int end = RampSpeedAfter(c.s, c.a, c.ticks, c.cap);
            plan = {c.s, end, end, c.a, c.ticks, 0, c.ticks};
        } else if (c.decelOnly) {
            const int start = RampSpeedAfter(c.e, c.a, c.ticks, c.cap);
            plan = {start, start, c.e, c.a, 0, c.ticks, c.ticks};
        } else {
            plan = Plan(c.s, c.c, c.e, c.a, c.ticks, c.cap);
        }
        ExpectReachesPlannedSpeeds(plan, RunFitted(plan, c.cap));
    }
}

TEST(RampEngine, AcceleratingRecordsRiseNoFasterThanTheLimiterFollows) {
    // The engine's tick rate follows its ramp only while each tick rises by at most
    // Accel / v + 1 and the speed step; records that end still accelerating where one
    // straight line does that, the first two with the cruise speed below their first
    // square mark.
    struct Case {
        int s, ticks, a, cap;
    };
    const Case cases[] = {{447, 13, 200'000, 50}, {316, 24, 200'000, 50}, {315, 85, 200'000, 50},
                          {2000, 30, 100'000, 10}};
    for (const Case& c : cases) {
        const int end = RampSpeedAfter(c.s, c.a, c.ticks, c.cap);
        const RampPlan plan{c.s, end, end, c.a, c.ticks, 0, c.ticks};
        const std::vector<int> speeds = RunFitted(plan, c.cap);
        SCOPED_TRACE(testing::Message() << c.s << " -> " << end << " in " << c.ticks);
        EXPECT_NEAR(speeds.back(), end, 1);
        int before = c.s;
        for (std::size_t t = 0; t < speeds.size(); ++t) {
            ASSERT_LE(speeds[t] - before, std::min(c.cap, c.a / speeds[t] + 1)) << "tick " << t;
            before = speeds[t];
        }
    }
}

// Records as the planner releases them, stepped as the engine takes them from the ring.
class PlannedChainTest : public recordstest::RecordsTest {
protected:
    int RingLength() const override { return 64; }
};

std::vector<RampPlan>* g_released;
// The tick rate the engine ended the last record at.
int g_lastRate;

void TakeReleasedRecords() {
    for (;;) {
        const int index = Load(g_SharedMemory, shm::ConsumerIndex);
        void* r = MotionRecordAt(index);
        if (Load(r, rec::State) != kRecordReleased) return;
        g_released->push_back({Load(r, rec::StartSpeed), Load(r, rec::CruiseSpeed), Load(r, rec::EndSpeed),
                               Load(r, rec::Accel), Load(r, rec::AccelTicks), Load(r, rec::DecelTicks),
                               Load(r, rec::Ticks)});
        const RampState st{Load(r, rec::RampStep),       Load(r, rec::RampInc),
                           Load(r, rec::RampBase),       Load(r, rec::RampCount),
                           Load(r, rec::RampNextSquare), Load(r, rec::RampLinearMark),
                           Load(r, rec::RampGap)};
        const RampPlan& plan = g_released->back();
        const rampstest::EngineTicks run = StepEngine(st, plan, 50, g_lastRate);
        ExpectReachesPlannedSpeeds(plan, run.ramp);
        // The engine starts decelerating when the ticks left equal DecelTicks, and its
        // tick rate follows the ramp to the end speed.
        EXPECT_LE(plan.decelTicks, plan.ticks);
        EXPECT_NEAR(run.rate.back(), plan.endSpeed, 1) << "record " << g_released->size();
        g_lastRate = run.rate.back();
        Store(r, rec::State, kRecordFree);
        Store(g_SharedMemory, shm::ConsumerIndex, NextRingIndex(index));
    }
}

TEST_F(PlannedChainTest, EveryReleasedRecordReachesItsSpeeds) {
    std::vector<RampPlan> released;
    g_released = &released;
    g_lastRate = 20;
    g_MotionQueuePause = TakeReleasedRecords;
    Store(Block(), shm::QueueRunFlag, 1);
    unsigned seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    constexpr int kMoves = 400;
    for (int i = 0; i < kMoves; ++i) {
        const int length = 1 + next(next(2) == 0 ? 50 : 6000);
        Rapid(next(2) == 0 ? length : -length, next(3) == 0 ? next(length + 1) : 0, 0, 500 + next(30'000));
    }
    QueueEndMarker(0);
    TakeReleasedRecords();
    EXPECT_EQ(static_cast<int>(released.size()), kMoves);
    EXPECT_EQ(released.front().startSpeed, 20);
    EXPECT_EQ(released.back().endSpeed, 20);
}

}  // namespace
