// Records against the engine's speed limiter: a record that ends accelerating is planned to
// the tick rate the limiter reaches, and every record's tick rate ends at its end speed,
// stepped tick by tick with the engine's arithmetic (ramp_engine_stepper.h).
#include <gtest/gtest.h>

#include <algorithm>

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
    // Where the limiter follows every tick, both agree: the straight start below a / cap,
    // and square gaps that rise less than a / v + 1 a tick.
    EXPECT_EQ(FollowedSpeedAfter(20, 20'000, 5, kCap), RampSpeedAfter(20, 20'000, 5, kCap));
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
    for (const Move& m : moves) {
        const RampPlan plan{m.s, m.c, m.e, m.a, RampTickCount(m.s, m.c, m.a, kCap), RampTickCount(m.e, m.c, m.a, kCap),
                            m.ticks};
        SCOPED_TRACE(testing::Message() << plan.startSpeed << " -> " << plan.cruiseSpeed << " -> " << plan.endSpeed
                                        << ", a " << plan.accel);
        const rampstest::EngineTicks run = StepEngine(ReleaseRamp(plan, kCap), plan, kCap);
        EXPECT_NEAR(run.rate.back(), plan.endSpeed, 1);
        EXPECT_GE(*std::min_element(run.ramp.begin(), run.ramp.end()), plan.endSpeed);
    }
}

}  // namespace
