// Records against the engine's speed limiter: a record that ends accelerating is planned to
// the tick rate the limiter reaches, and every record's tick rate ends at its end speed,
// stepped tick by tick with the engine's arithmetic (ramp_engine_stepper.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "motion/speed/ramp.h"
#include "tests/motion/ramp_engine_stepper.h"

namespace {

using rampstest::StepEngine;

constexpr int kCap = 50;

TEST(RampLimiter, AcceleratingRecordEndsWhereTheLimiterGets) {
    // 387 steps/s, 150,000 steps/s², 76 ticks: the ramp reaches 3791 on its last tick,
    // through a last square gap that rises 42 a tick, while the limiter lets the tick rate
    // rise 150,000 / v + 1 = 41, then 40 a tick from 3664 up: it ends at 3785.
    EXPECT_EQ(RampSpeedAfter(387, 150'000, 76, kCap), 3791);
    EXPECT_EQ(FollowedSpeedAfter(387, 150'000, 76, kCap), 3785);
    // A short record rises as one straight line while the limiter follows it: 5 ticks at
    // the speed step from 20 reach 270, where 20,000 / 270 + 1 = 75 still allows 50 a
    // tick; the square-mark start holds its linear part to a / vk + 1 = 34 at its first
    // mark (vk = 600) and gets to 190 only.
    EXPECT_EQ(RampSpeedAfter(20, 20'000, 5, kCap), 190);
    EXPECT_EQ(FollowedSpeedAfter(20, 20'000, 5, kCap), 270);
    // Over many ticks the square marks reach further than any straight line.
    EXPECT_EQ(FollowedSpeedAfter(20, 20'000, 100, kCap), RampSpeedAfter(20, 20'000, 100, kCap));
    EXPECT_EQ(FollowedSpeedAfter(900, 20'000, 0, kCap), 900);
}

TEST(RampLimiter, AcceleratingRecordsEndAtTheirEndSpeed) {
    // Every record that accelerates to its end, at the highest end speed its ticks give and
    // at a lower one (the cruise speed is then reached before the last tick).
    for (int a : {20'000, 100'000, 150'000, 200'000}) {
        for (int s : {20, 387, 1714, 4000}) {
            for (int n : {1, 2, 3, 5, 13, 23, 76, 150, 400, 3000}) {
                const int reach = FollowedSpeedAfter(s, a, n, kCap);
                for (int end : {reach, s + (reach - s) * 2 / 3}) {
                    if (end <= s) continue;
                    SCOPED_TRACE(testing::Message() << s << " -> " << end << ", a " << a << ", " << n << " ticks");
                    const RampPlan plan{s, end, end, a, RampTickCount(s, end, a, kCap), 0, n};
                    const rampstest::EngineTicks run = StepEngine(ReleaseRamp(plan, kCap), plan, kCap);
                    EXPECT_EQ(run.rate.back(), end);
                    EXPECT_LE(*std::max_element(run.ramp.begin(), run.ramp.end()), end);
                }
            }
        }
    }
}

TEST(RampLimiter, DeceleratingRecordsEndAtTheirEndSpeed) {
    struct Move {
        int s, c, e, a, ticks;
    };
    const Move moves[] = {
        // A short rise inside one square gap: the engine's count then lies above the gap it
        // walks down, its speed passes the end speed before the end speed's own mark, and
        // a straight run from there would divide a negative difference unsigned.
        {8000, 8160, 6926, 200'000, 174},
        {4142, 4363, 3560, 100'000, 3794},
        // A low acceleration down to rest: the last square gaps fall faster than the
        // limiter follows, and the tick rate would trail them by 130 steps/s.
        {13'831, 14'057, 20, 13'554, 19'086},
        {5000, 5000, 20, 20'000, 700},
        {20, 10'000, 20, 20'000, 60'000},
    };
    // The deceleration counted as the planner counts it (no speed step on a fall), and as
    // the start in reverse.
    for (const int fallCap : {motion::kFallStep, kCap}) {
        for (const Move& m : moves) {
            const RampPlan plan{m.s, m.c, m.e, m.a, RampTickCount(m.s, m.c, m.a, kCap),
                                RampTickCount(m.e, m.c, m.a, fallCap), m.ticks};
            SCOPED_TRACE(testing::Message() << plan.startSpeed << " -> " << plan.cruiseSpeed << " -> "
                                            << plan.endSpeed << ", a " << plan.accel << ", fall step " << fallCap);
            const rampstest::EngineTicks run = StepEngine(ReleaseRamp(plan, kCap), plan, kCap);
            EXPECT_NEAR(run.rate.back(), plan.endSpeed, 1);
            EXPECT_GE(*std::min_element(run.ramp.begin(), run.ramp.end()), plan.endSpeed);
        }
    }
}

TEST(RampLimiter, ShortRecordsStopAlongOneStraightFall) {
    // The limiter lets a falling tick rate drop Accel / v + 1 a tick, with no speed step:
    // at 600,000 steps/s² two ticks fall from 1106 to 20 (543, then 543 again, where
    // 600,000 / 1106 + 1 = 543 allows it), which the square-mark ramp, climbing back at
    // the speed step, puts at 120.
    EXPECT_EQ(RampSpeedAfter(20, 600'000, 2, kCap), 120);
    EXPECT_EQ(StraightFallReach(20, 600'000, 2), 1106);
    EXPECT_EQ(StopSpeedAfter(20, 600'000, 2, kCap), 1106);
    EXPECT_TRUE(StraightFallFollowed(1106, 20, 600'000, 2));
    EXPECT_FALSE(StraightFallFollowed(1107, 20, 600'000, 2));
    // Over many ticks the square marks fall from higher, their straight end falling
    // Accel / v + 1 a tick with no speed step.
    EXPECT_EQ(StopSpeedAfter(20, 20'000, 3000, kCap), RampSpeedAfter(20, 20'000, 3000, motion::kFallStep));
    EXPECT_GT(StopSpeedAfter(20, 20'000, 3000, kCap), RampSpeedAfter(20, 20'000, 3000, kCap));

    // Every record planned to stop from the highest speed its ticks allow, and from a
    // lower one, ends at its end speed; where only the straight fall reaches, the tick
    // rate is on its ramp every tick (behind square marks it may trail them a little).
    for (int a : {20'000, 150'000, 600'000}) {
        for (int e : {20, 387, 4000, 14'000}) {
            for (int n : {1, 2, 3, 5, 13, 40, 300, 3000}) {
                const int reach = StopSpeedAfter(e, a, n, kCap);
                for (int s : {reach, e + (reach - e) / 2}) {
                    if (s <= e) continue;
                    SCOPED_TRACE(testing::Message() << s << " -> " << e << ", a " << a << ", " << n << " ticks");
                    const RampPlan plan{s, s, e, a, 0, n, n};
                    const rampstest::EngineTicks run = StepEngine(ReleaseRamp(plan, kCap), plan, kCap);
                    EXPECT_EQ(run.rate.back(), e);
                    if (s > RampSpeedAfter(e, a, n, motion::kFallStep)) {
                        EXPECT_EQ(run.rate, run.ramp);
                    }
                }
            }
        }
    }
}

TEST(RampLimiter, StraightReachIsTheHighestFollowedSpeed) {
    // The closed forms against a walk up one speed at a time: the highest top whose even
    // change a tick, ceil((top - lo) / n), is within min(a / top + 1, step).
    auto walk = [](int lo, int a, int n, int step) {
        auto followed = [&](int top) { return (top - lo + n - 1) / n <= std::min(a / top + 1, step); };
        int top = lo;
        while (followed(top + 1)) ++top;
        return top;
    };
    for (int a : {1, 100, 2000, 20'000, 150'000, 600'000, 2'000'000}) {
        for (int lo : {20, 21, 387, 1000, 5000, 14'000, 30'000}) {
            for (int n : {1, 2, 3, 7, 40, 333}) {
                SCOPED_TRACE(testing::Message() << lo << ", a " << a << ", " << n << " ticks");
                EXPECT_EQ(StraightFallReach(lo, a, n), walk(lo, a, n, 0x7FFF));
                for (int cap : {1, 50, 200}) EXPECT_EQ(StraightRiseReach(lo, a, n, cap), walk(lo, a, n, cap)) << cap;
            }
        }
    }
}

TEST(RampLimiter, ChainOfTwoTickRecordsClimbsAndStopsAtTheLimiter) {
    // 0.01-mm records of two steps at 600,000 steps/s² up to 20,000 steps/s and back to
    // rest, each record planned at its reach, stepped through the engine one after the
    // other: the tick rate never leaves the ramp, rises by the speed step (then by
    // Accel / v + 1) and falls by Accel / v + 1, so the whole chain stops in 334 ticks
    // (20,000² / 2 / 600,000 = 333) where the climb takes 452.
    constexpr int kAccel = 600'000;
    constexpr int kFeed = 20'000;
    std::vector<int> rises{20};
    while (rises.back() < kFeed) rises.push_back(std::min(FollowedSpeedAfter(rises.back(), kAccel, 2, kCap), kFeed));
    std::vector<int> falls{20};
    while (falls.back() < kFeed) falls.push_back(std::min(StopSpeedAfter(falls.back(), kAccel, 2, kCap), kFeed));
    EXPECT_EQ(2 * (rises.size() - 1), 452u);
    EXPECT_EQ(2 * (falls.size() - 1), 334u);

    int rate = 20;
    auto step = [&](int s, int e) {
        const RampPlan plan{s, std::max(s, e), e, kAccel, e > s ? 2 : 0, e < s ? 2 : 0, 2};
        const rampstest::EngineTicks run = StepEngine(ReleaseRamp(plan, kCap), plan, kCap, rate);
        EXPECT_EQ(run.rate, run.ramp) << s << " -> " << e;
        rate = run.rate.back();
        EXPECT_EQ(rate, e);
    };
    for (std::size_t i = 1; i < rises.size(); ++i) step(rises[i - 1], rises[i]);
    for (std::size_t i = falls.size() - 1; i > 0; --i) step(falls[i], falls[i - 1]);
}

}  // namespace
