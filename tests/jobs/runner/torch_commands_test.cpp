// The torch and height-control commands in jobs on the engine and the simulated card: the
// torch output and the frequency counter through records, the height controls' flags and
// panel records, and the torch-on command's timed feed override.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/settings/settings_workmodes.h"
#include "devices/gas_link.h"
#include "machine/timed_override.h"
#include "jobs/job_thread_steps.h"
#include "torch_job_fixture.h"

namespace runnertest {
namespace {

// Runs short jobs of torch and height-control lines and compares what they leave behind: engine
// records, display records, the height-control settings and the feed override. A test puts globals
// in a known state, hands the lines to RunLines or RunCut, then reads the results. Several jobs in
// one test share those globals and the clock s_now, so the loops set them again before a case or
// step them on after it. Time moves only when a test changes s_now, which is how the timed
// override is brought to its last second and then to its end.
constexpr int kFrequencyCounterCommand = 12;
constexpr int kThcState = 80;
// These four opcodes must stay consecutive: the height-control test picks its display records by
// the range 80 to 83, and a value outside it would drop out of the comparison.
constexpr int kThcFlag = 81;
constexpr int kLhcState = 82;
constexpr int kLhcFlag = 83;

// The match is strict and within a thousandth, so 0.0605 counts as 0.06 and 0.062 does not.
int CountNear(const std::vector<double>& values, double wanted) {
    int count = 0;
    for (const double value : values) count += std::abs(value - wanted) < 1e-3 ? 1 : 0;
    return count;
}

TEST_F(TorchJobTest, TorchOnAndOffSwitchTheOutputWithSettleDwellsAndTheFrequencyCounter) {
    // RunCut empties the captured records first, since TorchSwitches walks them from the start
    // with X at 0 and the torch off. X1 at 100 steps per unit puts the switch-off at 100.
    ASSERT_EQ(RunCut("L38\nG1 X1 F600\nL39\nG1 X2\n"), 0);
    // On before the first move, off before the second, each with its settle wait.
    const std::vector<TorchSwitch> expectedSwitches = {{0, true, true}, {100, false, true}};
    EXPECT_EQ(TorchSwitches(), expectedSwitches);
    EXPECT_EQ(Port4Lines() & kTorchLine, 0u);
    const std::vector<std::array<std::int32_t, 3>> commands = CommandRecords();
    const std::vector<std::array<std::int32_t, 3>> expected = {{kFrequencyCounterCommand, 1, 0},
                                                               {kFrequencyCounterCommand, 0, 0}};
    EXPECT_EQ(commands, expected);
    // Two settle dwells around each switch, and the end marker's.
    EXPECT_EQ(CountNear(DwellSeconds(), 0.06), 5);
    EXPECT_EQ(g_ActiveThcConfig.TorchOn, 0);
    // The clock stands still during the job, so on and off carry the same second.
    EXPECT_EQ(g_ActiveThcConfig.TorchOnTime, s_now);
    EXPECT_EQ(g_ActiveThcConfig.TorchOffTime, s_now);
}

TEST_F(TorchJobTest, TorchOnTakesTheDelaysInWholeSeconds) {
    // Fractions are cut off, not rounded: D2.7 gives 2.
    ASSERT_EQ(RunLines("L38 D2.7 C1.2\nL39\n"), 0);
    EXPECT_EQ(g_ActiveThcConfig.ThcDelay, 2);
    EXPECT_EQ(g_ActiveThcConfig.CutHeightDelay, 1);
    // Without its words L38 sets the delay to 0; the 2 from the job before does not carry over.
    ASSERT_EQ(RunLines("L38\nL39\n"), 0);
    EXPECT_EQ(g_ActiveThcConfig.ThcDelay, 0);
    // Too long for a float: read as infinite, it waits as long as the clock counts.
    ASSERT_EQ(RunLines("L38 D" + std::string(60, '7') + " C-" + std::string(60, '7') + "\nL39\n"), 0);
    // Sixty sevens are about 7.8e59, beyond a float's 3.4e38. The bound of 2^62 asks only for a
    // huge value of the right sign, not for an exact limit.
    EXPECT_GT(g_ActiveThcConfig.ThcDelay, std::int64_t{1} << 62);
    EXPECT_LT(g_ActiveThcConfig.CutHeightDelay, -(std::int64_t{1} << 62));
    // A bevel angle means nothing without a bevel head.
    ASSERT_EQ(RunLines("L38 A10\nL39\n"), 0);
    EXPECT_TRUE(MoveDirections().empty());
}

TEST_F(TorchJobTest, GasConsoleRestartIsAskedFor) {
    // Cleared first so that the 1 can only come from L39.2, and again at the end so that no
    // request is left pending.
    g_AutoGasRestartRequest = 0;
    ASSERT_EQ(RunLines("L39.2\n"), 0);
    EXPECT_EQ(g_AutoGasRestartRequest.load(), 1);
    g_AutoGasRestartRequest = 0;
}

// One job with the state before it and the state expected after it. The expected members hold for
// the configured pass only; the other pass compares with the starting values.
struct HeightCase {
    const char* lines;
    int thcMode;
    int autoBefore;
    int readingBefore;
    // After: THC active, auto-sense, sample now, LHC sampling, LHC active, LHC target.
    std::array<int, 5> flags;
    float target;
    std::vector<std::array<std::int32_t, 3>> commands;
    std::vector<std::pair<int, int>> displays;
};

// Some rows work as pairs. L36.2 asks for a sample only once L36.1 has turned auto-sense on, and
// in mode 0 L36.1 leaves it off. L46 sends the counter command only if the reading was off. L48
// takes the shown 5.5 as target only while the reading is on.
TEST_F(TorchJobTest, HeightControlCommandsSetTheLoopsFlagsRecordsAndPanelRecords) {
    const std::vector<HeightCase> cases = {
        {"L37\nL36\n", 0, 0, 0, {1, 0, 0, 0, 0}, 8.0f, {}, {{kThcState, 0}, {kThcState, 1}}},
        {"L37\n", 0, 0, 0, {0, 0, 0, 0, 0}, 8.0f, {}, {{kThcState, 0}}},
        {"L36.1\n", 2, 0, 0, {1, 1, 0, 0, 0}, 8.0f, {}, {{kThcFlag, 1}}},
        {"L36.1\n", 0, 0, 0, {1, 0, 0, 0, 0}, 8.0f, {}, {{kThcFlag, 0}}},
        {"L36.1\nL36.2\n", 1, 0, 0, {1, 1, 1, 0, 0}, 8.0f, {}, {{kThcFlag, 1}}},
        {"L36.2\n", 1, 0, 0, {1, 0, 0, 0, 0}, 8.0f, {}, {}},
        {"L37.1\n", 1, 1, 0, {1, 0, 0, 0, 0}, 8.0f, {}, {{kThcFlag, 0}}},
        {"L46\n", 0, 0, 0, {1, 0, 0, 1, 1}, 8.0f, {{kFrequencyCounterCommand, 1, 0}}, {{kLhcFlag, 1}, {kLhcState, 1}}},
        {"L46\n", 0, 0, 1, {1, 0, 0, 1, 1}, 8.0f, {}, {{kLhcState, 1}}},
        {"L46.1\n", 0, 0, 0, {1, 0, 0, 1, 0}, 8.0f, {{kFrequencyCounterCommand, 1, 0}}, {{kLhcFlag, 1}}},
        {"L46\nL47\n", 0, 0, 1, {1, 0, 0, 1, 0}, 8.0f, {}, {{kLhcState, 1}, {kLhcState, 0}}},
        {"L47.1\n", 0, 0, 1, {1, 0, 0, 0, 0}, 8.0f, {{kFrequencyCounterCommand, 0, 0}}, {{kLhcFlag, 0}}},
        {"L48\n", 0, 0, 1, {1, 0, 0, 1, 0}, 5.5f, {}, {}},
        {"L48\n", 0, 0, 0, {1, 0, 0, 0, 0}, 8.0f, {}, {}},
    };
    for (const bool configured : {true, false}) {
        for (const HeightCase& c : cases) {
            SCOPED_TRACE(std::string(c.lines) + (configured ? " configured" : " not configured"));
            ThcMaterialRecord& thc = g_ActiveThcConfig;
            thc.ThcEnabled = configured ? 1 : 0;
            thc.ThcOn = 1;
            thc.Mode = c.thcMode;
            // One value starts both flags, so the L37.1 row, which begins with 1, shows that both
            // are cleared.
            thc.AutoOn = thc.AdoptRequest = c.autoBefore;
            LhcSettings& lhc = g_LhcSettings;
            lhc.configured = configured ? 1 : 0;
            lhc.readingOn = c.readingBefore;
            lhc.controlOn = 0;
            // Target and shown voltage differ, so a target copied by L48 can be told from one left
            // alone.
            lhc.targetVoltage = 8.0f;
            lhc.shownVoltage = 5.5f;
            ASSERT_EQ(RunLines(c.lines), 0);
            std::vector<std::pair<int, int>> displays;
            for (const auto& record : JobDisplayRecords()) {
                if (record.first >= kThcState && record.first <= kLhcFlag) displays.push_back(record);
            }
            if (configured) {
                EXPECT_EQ(thc.ThcOn, c.flags[0]);
                EXPECT_EQ(thc.AutoOn, c.flags[1]);
                EXPECT_EQ(thc.AdoptRequest, c.flags[2]);
                EXPECT_EQ(lhc.readingOn, c.flags[3]);
                EXPECT_EQ(lhc.controlOn, c.flags[4]);
                EXPECT_EQ(lhc.targetVoltage, c.target);
                EXPECT_EQ(CommandRecords(), c.commands);
                EXPECT_EQ(displays, c.displays);
            } else {
                // Without a configured height control the same lines still succeed but leave the
                // flags as set above, and send neither commands nor panel records.
                EXPECT_EQ(thc.ThcOn, 1);
                EXPECT_EQ(thc.AutoOn, c.autoBefore);
                EXPECT_EQ(thc.AdoptRequest, c.autoBefore);
                EXPECT_EQ(lhc.readingOn, c.readingBefore);
                EXPECT_EQ(lhc.controlOn, 0);
                EXPECT_EQ(lhc.targetVoltage, 8.0f);
                EXPECT_TRUE(CommandRecords().empty());
                EXPECT_TRUE(displays.empty());
            }
        }
    }
}

// One L38 line, the high limit it runs under, and the percentage, shared word and whole seconds it
// should hold.
struct TimedCase {
    const char* line;
    int highLimit;
    int heldPercent;
    std::uint16_t heldWord;
    int seconds;  // 0: nothing held
};

TEST_F(TorchJobTest, TorchOnHoldsTheFeedOverrideForItsSecondsThenGivesTheOldOneBack) {
    // 50 of 200 % is a quarter of the word's full scale, 150 % three quarters.
    const TimedCase cases[] = {
        {"L38 T5 P50", 200, 50, 16383, 5},
        {"L38 P300 T2", 150, 150, 49151, 2},
        {"L38 T0.4 P50", 200, 50, 16383, 1},
        {"L38 T5 P0", 200, 1, 327, 5},
        {"L38 T0 P50", 200, 100, 32767, 0},
        {"L38 T5", 200, 100, 32767, 0},
    };
    for (const TimedCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Only the high limit varies; the maximum stays 200, so the word keeps its scale.
        g_OverrideHighPercent = c.highLimit;
        const std::int64_t torchOn = s_now;
        ASSERT_EQ(RunLines(std::string(c.line) + "\nG1 X1 F600\n"), 0);
        EXPECT_EQ(g_OverridePercent, c.heldPercent);
        EXPECT_EQ(OverrideWord(), c.heldWord);
        if (c.seconds > 0) {
            EXPECT_EQ(g_OverrideChanged, 1);
            // The hold ends exactly on its last second: with T5 the call at +4 changes nothing and
            // the call at +5 restores 100.
            s_now = torchOn + c.seconds - 1;
            EndTimedOverride();
            EXPECT_EQ(g_OverridePercent, c.heldPercent);
            s_now = torchOn + c.seconds;
            EndTimedOverride();
        }
        EXPECT_EQ(g_OverridePercent, 100);
        EXPECT_EQ(OverrideWord(), 32767);
        EXPECT_EQ(g_ActiveThcConfig.SlowStartActive, 0);
        ASSERT_EQ(RunLines("L39\n"), 0);
        // Cleared so that the next case's 1 is its own doing, with the clock moved well past this
        // hold.
        g_OverrideChanged = 0;
        s_now += 100;
    }
}

TEST_F(TorchJobTest, TheEngineRunsTheHeldOverride) {
    // The clock does not advance while the job runs, so the hold cannot run out before the move
    // has reached its speed.
    ASSERT_EQ(RunLines("L38 T60 P50\nG1 X10 F600\nL39\n"), 0);
    // 600 units a minute at 100 steps a unit is 1000 steps a second; held at half.
    EXPECT_NEAR(PeakStepRate(0), 500.0, 10.0);
}

TEST_F(TorchJobTest, TheJobsEndGivesAHeldOverrideBack) {
    ASSERT_EQ(RunLines("L38 T60 P50\nL38 T60 P40\n"), 0);
    EXPECT_EQ(g_OverridePercent, 40);
    ResetAfterJob();
    // The second torch-on within the hold keeps the percentage from before the first.
    EXPECT_EQ(g_OverridePercent, 100);
    EXPECT_EQ(OverrideWord(), 32767);
    EXPECT_EQ(g_ActiveThcConfig.SlowStartActive, 0);
    // Nothing held: the job's end leaves the override as it is.
    g_OverridePercent = 70;
    // A percentage still saved from the earlier hold would put 100 back here instead of leaving
    // 70.
    ResetAfterJob();
    EXPECT_EQ(g_OverridePercent, 70);
}

}  // namespace
}  // namespace runnertest
