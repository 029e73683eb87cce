// The feed override set by a job (L40), its log (L40.1) and the end-of-move slowdown
// (L42), in jobs on the engine and the simulated card.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/settings/settings_runtime.h"
#include "data/state/end_slowdown.h"
#include "machine/override_log.h"
#include "machine/override_refresh.h"
#include "motion/display/display_replay.h"
#include "jobs/job_thread_steps.h"
#include "torch_job_fixture.h"

namespace runnertest {
namespace {

class FeedOverrideJobTest : public TorchJobTest {
protected:
    // X's step rate over its pulses `from` to `to` (counted from 1), in steps per second:
    // the median gap between them, so the ramps at either end do not count.
    double CruiseRate(int from, int to) const {
        int pulse = 0;
        std::int64_t last = -1;
        std::vector<std::int64_t> gaps;
        for (const cardsim::ExecutedTick& tick : ticks_) {
            if ((tick.stepBits & 1) == 0) continue;
            ++pulse;
            if (pulse > from && pulse <= to && last >= 0) gaps.push_back(tick.startPs - last);
            last = tick.startPs;
        }
        if (gaps.empty()) return 0.0;
        std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2), gaps.end());
        return static_cast<double>(cardsim::kPsPerSecond) / static_cast<double>(gaps[gaps.size() / 2]);
    }

    // The screen's 100 ms refresh, between the job's steps: the replay, then the override.
    void RefreshLikeTheScreen() {
        g_SubmitState.submitter = 1;
        pollHook_ = [] {
            ReplayDisplayRecords(nullptr);
            TakeOverrideChange();
        };
    }
};

struct OverrideCase {
    const char* lines;
    int percentBefore;
    int percent;
    std::uint16_t word;
    int slider;
    int saved;
};

TEST_F(FeedOverrideJobTest, L40SetsSuspendsAndRestoresThePercentageWithinItsLimits) {
    const OverrideCase cases[] = {
        {"L40 P50\n", 100, 50, 16383, 1, 100},
        {"L40 P200\n", 100, 200, 65469, 1, 100},
        {"L40 P500\n", 100, 100, 32767, 1, 100},
        {"L40 P0\n", 70, 70, 22937, 1, 100},
        {"L40 A0\n", 70, 100, 32767, 0, 70},
        {"L40 A0\nL40 A1\n", 70, 70, 22937, 1, 70},
        {"L40 A1\n", 100, 100, 32767, 1, 100},
        {"L40 A0\nL40 P60\nL40 A1\n", 80, 80, 26214, 1, 80},
    };
    for (const OverrideCase& c : cases) {
        SCOPED_TRACE(c.lines);
        g_OverridePercent = c.percentBefore;
        g_OverrideThirdPercent = 100;
        g_OverrideSwitch = 1;
        Store(g_SharedMemory, shm::FeedOverride, FeedOverrideWord());
        ASSERT_EQ(RunLines(c.lines), 0);
        EXPECT_EQ(g_OverridePercent, c.percent);
        EXPECT_EQ(OverrideWord(), c.word);
        EXPECT_EQ(g_OverrideSwitch, c.slider);
        EXPECT_EQ(g_OverrideThirdPercent, c.saved);
    }
    // With the override off the command changes nothing.
    g_OverrideEnabled = 0;
    g_OverridePercent = 100;
    ASSERT_EQ(RunLines("L40 P50\n"), 0);
    EXPECT_EQ(g_OverridePercent, 100);
}

TEST_F(FeedOverrideJobTest, TheEngineRunsTheOverrideL40Sets) {
    ASSERT_EQ(RunLines("G1 X10 F600\nL40 P50\nG1 X20\n"), 0);
    EXPECT_NEAR(CruiseRate(0, 1000), 1000.0, 10.0);
    EXPECT_NEAR(CruiseRate(1000, 2000), 500.0, 5.0);
}

TEST_F(FeedOverrideJobTest, L40_1LogsEachChangeTheScreenAppliesUntilTheJobEnds) {
    RefreshLikeTheScreen();
    ASSERT_EQ(RunMonitored("L40.1 LOG.TXT\nL40 P50\nG1 X1 F600\nL40 P80\nG1 X2\n"), 0);
    EXPECT_TRUE(OverrideLogOpen());
    ResetAfterJob();
    EXPECT_FALSE(OverrideLogOpen());
    EXPECT_EQ(ReadBack("LOG.TXT"), "Feed Override Log: MAIN.TAP\nLine:2, Percent:50\nLine:4, Percent:80\n");
    // A change after the job's end is not logged.
    g_OverridePercent = 90;
    g_OverrideChanged = 1;
    EXPECT_TRUE(TakeOverrideChange());
    EXPECT_EQ(ReadBack("LOG.TXT"), "Feed Override Log: MAIN.TAP\nLine:2, Percent:50\nLine:4, Percent:80\n");
}

TEST_F(FeedOverrideJobTest, L40_1WithoutANameClosesTheLog) {
    RefreshLikeTheScreen();
    ASSERT_EQ(RunMonitored("L40.1 LOG.TXT\nL40 P50\nL40.1\nL40 P60\n"), 0);
    EXPECT_FALSE(OverrideLogOpen());
    EXPECT_EQ(ReadBack("LOG.TXT"), "Feed Override Log: MAIN.TAP\nLine:2, Percent:50\n");
}

TEST_F(FeedOverrideJobTest, L40_1OpensNothingTypedOnTheCommandLineOrForABadName) {
    EXPECT_EQ(RunJob("L40.1 LOG.TXT"), 0);
    EXPECT_FALSE(OverrideLogOpen());
    EXPECT_EQ(ReadBack("LOG.TXT"), "<missing>");
    const char* bad[] = {"L40.1 \"../LOG.TXT\"", "L40.1 \"LOGS/LOG.TXT\"", "L40.1 A234567890123456789012345678901234567890"};
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        EXPECT_EQ(RunLines(std::string(line) + "\n"), 33);
        EXPECT_FALSE(OverrideLogOpen());
    }
    // 39 characters still fit.
    ASSERT_EQ(RunLines("L40.1 A23456789012345678901234567890123456789\n"), 0);
    EXPECT_TRUE(OverrideLogOpen());
    CloseOverrideLog();
}

struct SlowdownCase {
    const char* lines;
    double firstRate;  // X's cruise over its first 800 pulses
    double lastRate;   // and over its last 200
};

TEST_F(FeedOverrideJobTest, L42SlowsTheLastDistanceOfEachMove) {
    // F600 at 100 steps a unit is 1000 steps a second; 40 % of it 400.
    const SlowdownCase cases[] = {
        {"L42 D2 P40\nG1 X10 F600\nL42\n", 1000.0, 400.0},
        {"G91\nL42 D2 P40\nG1 X10 F600\nL42\nG90\n", 1000.0, 400.0},
        // A move shorter than the distance runs wholly slowed.
        {"L42 D20 P50\nG1 X10 F600\nL42\n", 500.0, 500.0},
        // L42 alone switches it off.
        {"L42 D2 P40\nL42\nG1 X10 F600\n", 1000.0, 1000.0},
    };
    for (const SlowdownCase& c : cases) {
        SCOPED_TRACE(c.lines);
        ASSERT_EQ(RunLines("G0 X0\n"), 0);
        ASSERT_EQ(RunLines(c.lines), 0);
        EXPECT_EQ(EngineSteps(0), 1000);
        EXPECT_NEAR(CruiseRate(0, 800), c.firstRate, c.firstRate * 0.01);
        EXPECT_NEAR(CruiseRate(800, 1000), c.lastRate, c.lastRate * 0.01);
        EXPECT_EQ(g_EndSlowOn, 0);
    }
}

TEST_F(FeedOverrideJobTest, L42RefusesAPercentageOutsideItsRangeAndADistanceWithoutOne) {
    const std::pair<const char*, int> cases[] = {
        {"L42 D2 P0", 33}, {"L42 D2 P100", 33}, {"L42 P-5", 33}, {"L42 D2", 23}, {"L42 P99.5", 0},
    };
    for (const auto& [line, error] : cases) {
        SCOPED_TRACE(line);
        ResetEndSlowdown();
        EXPECT_EQ(RunLines(std::string(line) + "\n"), error);
        EXPECT_EQ(g_EndSlowOn, error == 0 ? 1 : 0);
    }
    ResetEndSlowdown();
}

}  // namespace
}  // namespace runnertest
