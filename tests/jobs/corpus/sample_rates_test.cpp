// The sample machine's rapids and feeds as the card runs them: one long move per job, its
// cruise tick period against the programmed feed or the axis's velocity.
//
// A tick's period is a whole number of timer counts, so a speed runs at the rate of the
// period nearest to it; only where that rate would pass the axis's velocity does the
// engine take the next longer period. Rounded up at every speed, a feed ran up to a count
// slow (F1000 on X at 328.2 counts took 329).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "corpus_rig.h"
#include "step_log_limits.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"

namespace corpustest {
namespace {

constexpr double kRatesClock = static_cast<double>(cardsim::kTickClockHz);

struct SampleRateMove {
    const char* name;
    const char* line;   // from the origin, long enough to cruise
    int axis;           // the axis that moves
    double mmPerMin;    // the feed; 0: a rapid, at the axis's velocity
};

void PrintTo(const SampleRateMove& move, std::ostream* out) { *out << move.name; }

class SampleRatesTest : public CorpusRunTest, public ::testing::WithParamInterface<SampleRateMove> {
protected:
    void SetUp() override {
        cardSecondsBudget_ = 60.0;
        CorpusRunTest::SetUp();
    }
};

// The period the engine is to run a speed at: the nearest, or the next longer one where
// the nearest one's rate is above the axis's velocity.
std::uint32_t ExpectedCruisePeriod(double stepsPerS, double capStepsPerS) {
    auto period = static_cast<std::uint32_t>(std::lround(kRatesClock / stepsPerS));
    if (kRatesClock / period > capStepsPerS) ++period;
    return period;
}

TEST_P(SampleRatesTest, CruisesAtThePeriodNearestItsSpeedWithinTheAxisVelocity) {
    const SampleRateMove& move = GetParam();
    std::uint32_t shortest = UINT32_MAX;
    std::int64_t atShortest = 0;
    std::int64_t stepTicks = 0;
    StepLogLimits limits(LoadedAxisLimits(e2etest::kAxes));
    WatchTicks([&](const std::vector<cardsim::ExecutedTick>& ticks) {
        limits.Take(ticks);
        for (const cardsim::ExecutedTick& tick : ticks) {
            if (tick.stepBits == 0) continue;
            ++stepTicks;
            if (tick.periodCounts < shortest) {
                shortest = tick.periodCounts;
                atShortest = 0;
            }
            if (tick.periodCounts == shortest) ++atShortest;
        }
    });
    std::ofstream(folder_.Path() + "/RATE.TAP", std::ios::binary) << "G21 G90\n" << move.line << "\nM2\n";
    const CorpusResult result = RunJobText("RATE.TAP");
    ASSERT_TRUE(result.drained) << "the job never ended";
    ASSERT_EQ(result.error, 0) << result.errorText << " at line " << result.line;

    const double perMm = g_StepsPerUnit[move.axis];
    const double cap = g_AxisVelocity[move.axis] * perMm / 60.0;
    const double speed = move.mmPerMin > 0.0 ? move.mmPerMin * perMm / 60.0 : cap;
    ASSERT_LE(speed, cap) << "a feed the axis cannot reach";
    EXPECT_EQ(shortest, ExpectedCruisePeriod(speed, cap));
    EXPECT_LT(std::abs(shortest - kRatesClock / speed), 1.0) << "more than one period from its speed";
    // The cruise, not a tick on the way to it.
    EXPECT_GT(atShortest, stepTicks / 2);
    for (const std::string& fault : limits.Faults()) ADD_FAILURE() << fault;
}

// Feeds whose exact period lies in the lower half of its count, where rounding up and
// rounding to the nearest differ, and not near its middle: the engine runs a feed a step
// a second or two under it (the feed factor of 100 % is 32767 / 65536, and the speeds are
// whole), which at a long period moves the exact period by a quarter of a count. The
// rapids' nearest periods run above the velocity on X and Y and not on Z.
INSTANTIATE_TEST_SUITE_P(
    SampleMachine, SampleRatesTest,
    ::testing::Values(SampleRateMove{"RapidX", "G0 X150", 0, 0.0}, SampleRateMove{"RapidY", "G0 Y150", 1, 0.0},
                      SampleRateMove{"RapidZ", "G0 Z-60", 2, 0.0},
                      SampleRateMove{"FeedX2000", "G1 X80 F2000", 0, 2000.0},
                      SampleRateMove{"FeedX1000", "G1 X60 F1000", 0, 1000.0},
                      SampleRateMove{"FeedY1800", "G1 Y80 F1800", 1, 1800.0},
                      SampleRateMove{"FeedX2500", "G1 X100 F2500", 0, 2500.0},
                      SampleRateMove{"FeedZ1500", "G1 Z-40 F1500", 2, 1500.0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corpustest
