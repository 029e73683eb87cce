// The torch height loop's cycle from a reading to the height words, on a block without a
// card: delays, the feed table, the range, jump suspension, adoption, and which loop
// may stop the height move.
#include "files/settings_file/ini_finish_devices.h"
#include "devices/height_clock.h"
#include "devices/height_control_state.h"
#include "devices/thc_control.h"
#include "height_fixture.h"
#include "motion/display/view_messages.h"
#include "data/shared/shared_fields.h"

namespace {

using heighttest::HeightBlockTest;

constexpr std::int64_t kLoopStart = 1'000'000;
// 1000 units out at 200 steps per unit.
constexpr std::int32_t kDownTarget = -200'000;
constexpr std::int32_t kUpTarget = 200'000;

class ThcCycleTest : public HeightBlockTest {
protected:
    void SetUp() override {
        HeightBlockTest::SetUp();
        heighttest::ConfigureTorchTable();
        SetHeightClockSeconds(kLoopStart);
        g_ActiveThcConfig.TorchOn = 1;
        g_ActiveThcConfig.TorchOnTime = kLoopStart;
    }

    void Cycle(float volts) { ThcUseReading(loop_, volts); }

    bool Moving() const { return Load(block_, shm::HeightTargetValid) != 0; }
    std::int32_t Target() const { return Load(block_, shm::HeightTarget); }
    int Period() const { return Load(block_, shm::HeightSpeedDivisor); }
    size_t Posts(intptr_t what) const {
        size_t n = 0;
        for (const auto& m : view_.Messages()) n += m.message == view::UM_THC_CONTROL && m.wParam == what;
        return n;
    }

    ThcLoopState loop_;
};

TEST_F(ThcCycleTest, FeedTablePeriodsFromTheSettings) {
    EXPECT_EQ(g_ActiveThcConfig.StepPeriod[0], 16409);
    EXPECT_EQ(g_ActiveThcConfig.StepPeriod[1], 6563);
    EXPECT_EQ(g_ActiveThcConfig.StepPeriod[2], 3281);
}

// "L38 D3 C2": nothing moves before 2 s, the cutting height is approached at the "THC="
// feed from 2 s, and the control starts at 3 s.
TEST_F(ThcCycleTest, CuttingHeightAfterTwoSecondsControlAfterThree) {
    g_ActiveThcConfig.CutHeightDelay = 2;
    g_ActiveThcConfig.ThcDelay = 3;
    g_ActiveThcConfig.CutHeight = 0.5f;
    Cycle(125.0f);
    AdvanceHeightClock(1);
    Cycle(125.0f);
    EXPECT_FALSE(Moving());
    EXPECT_FLOAT_EQ(g_ActiveThcConfig.ArcVoltage, 125.0f);
    EXPECT_EQ(Posts(1), 1u);

    AdvanceHeightClock(1);
    Cycle(125.0f);
    EXPECT_TRUE(Moving());
    EXPECT_EQ(Period(), 16409);
    EXPECT_EQ(Target(), 100);
    EXPECT_EQ(g_ActiveThcConfig.CutHeightDelay, 0);
    Cycle(125.0f);
    EXPECT_EQ(Target(), 100) << "the control waits for its own delay";

    AdvanceHeightClock(1);
    Cycle(125.0f);
    EXPECT_EQ(Period(), 3281);  // an error of 15 V takes the 10 V entry
    EXPECT_EQ(Target(), kDownTarget);
    EXPECT_EQ(g_ActiveThcConfig.ThcDelay, 0);
}

// The move to the cutting height runs at 20 units per minute at least.
TEST_F(ThcCycleTest, SlowCuttingHeightFeedIsRaisedToTwenty) {
    g_ActiveThcConfig.HeightFeed = 5.0f;
    g_ActiveThcConfig.CutHeightDelay = 1;
    AdvanceHeightClock(1);
    Cycle(110.0f);
    EXPECT_EQ(Period(), 16409);
}

TEST_F(ThcCycleTest, ErrorChoosesTheLastEntryItMeetsAndTheDirection) {
    struct Case {
        float volts;
        int period;
        std::int32_t target;
        bool moving;
    };
    for (const Case& c : {Case{117.0f, 6563, kDownTarget, true}, Case{122.0f, 3281, kDownTarget, true},
                          Case{103.0f, 6563, kUpTarget, true}, Case{111.0f, 16409, kDownTarget, true},
                          Case{110.05f, 16409, 0, false}}) {
        Cycle(c.volts);
        EXPECT_EQ(Period(), c.period) << c.volts;
        EXPECT_EQ(Moving(), c.moving) << c.volts;
        if (c.moving) {
            EXPECT_EQ(Target(), c.target) << c.volts;
        }
    }
}

// A reading that differs from the shown one by less than the deadband changes neither
// the shown voltage nor the error.
TEST_F(ThcCycleTest, SmallChangesAreNotShown) {
    Cycle(111.0f);
    Cycle(111.05f);
    EXPECT_FLOAT_EQ(g_ActiveThcConfig.ArcVoltage, 111.0f);
    EXPECT_FLOAT_EQ(g_ActiveThcConfig.PreviousArcVoltage, 0.0f);
    EXPECT_EQ(Posts(1), 1u);
    EXPECT_TRUE(Moving());
}

TEST_F(ThcCycleTest, ReadingsOutsideTheWindowOrNoneStopTheMove) {
    struct Case {
        std::optional<float> volts;
        bool moving;
    };
    for (const Case& c : {Case{10.0f, false}, Case{20.0f, true}, Case{std::nullopt, false},
                          Case{350.0f, true}, Case{350.5f, false}}) {
        Cycle(125.0f);
        ASSERT_TRUE(Moving());
        ThcUseReading(loop_, c.volts);
        EXPECT_EQ(Moving(), c.moving) << c.volts.value_or(-1.0f);
    }
}

// Another mover's target (the input height adjust, the other loop) survives a loop that
// idles; the loop stops only the move it started.
TEST_F(ThcCycleTest, LoopStopsOnlyItsOwnMove) {
    Store(block_, shm::HeightTargetValid, 1);
    g_ActiveThcConfig.TorchOn = 0;
    ThcControlCycle(loop_);
    Cycle(5.0f);
    g_ActiveThcConfig.TorchOn = 1;
    g_ActiveThcConfig.ThcOn = 0;
    Cycle(125.0f);
    EXPECT_TRUE(Moving());

    g_ActiveThcConfig.ThcOn = 1;
    Cycle(125.0f);
    g_ActiveThcConfig.TorchOn = 0;
    ThcControlCycle(loop_);
    EXPECT_FALSE(Moving());
    EXPECT_FALSE(loop_.jog.Running());
}

// "THCDISAB=V20 T2": a 25 V jump holds the control for two seconds, then the shown voltage
// goes back to the one before the jump.
TEST_F(ThcCycleTest, VoltageJumpSuspendsForTheDisableTime) {
    g_ActiveThcConfig.DisableJump = 20.0f;
    g_ActiveThcConfig.DisableTime = 2.0f;
    Cycle(111.0f);
    ASSERT_TRUE(Moving());
    Cycle(136.0f);
    EXPECT_TRUE(loop_.suspended);
    EXPECT_FALSE(Moving());
    AdvanceHeightClock(1);
    Cycle(136.0f);
    EXPECT_FALSE(Moving());
    EXPECT_FLOAT_EQ(g_ActiveThcConfig.ArcVoltage, 136.0f);
    AdvanceHeightClock(1);
    Cycle(136.0f);
    EXPECT_FALSE(loop_.suspended);
    EXPECT_FLOAT_EQ(g_ActiveThcConfig.ArcVoltage, 111.0f);
    EXPECT_TRUE(Moving());
    EXPECT_EQ(Period(), 16409);  // the error of the voltage before the jump

    g_ActiveThcConfig.DisableJump = 0.0f;
    Cycle(200.0f);
    EXPECT_FALSE(loop_.suspended);
    EXPECT_EQ(Period(), 3281);
}

// "L36.1" with mode 2, then "L36.2": the shown voltage becomes the target once; the
// cycle that adopts it still corrects against the old one.
TEST_F(ThcCycleTest, AdoptedTargetCountsFromTheNextCycle) {
    g_ActiveThcConfig.AutoOn = 1;
    g_ActiveThcConfig.AdoptRequest = 1;
    Cycle(118.0f);
    EXPECT_FLOAT_EQ(g_ActiveThcConfig.TargetVoltage, 118.0f);
    EXPECT_EQ(g_ActiveThcConfig.AdoptRequest, 0);
    EXPECT_EQ(Posts(2), 1u);
    EXPECT_EQ(Period(), 6563);
    EXPECT_TRUE(Moving());
    Cycle(118.0f);
    EXPECT_FALSE(Moving());
    EXPECT_EQ(Posts(2), 1u);
}

// Without a height axis the loop reads and shows, and moves nothing.
TEST_F(ThcCycleTest, NoHeightAxisOnlyStops) {
    Store(block_, shm::HeightAxis, -1);
    g_ActiveThcConfig.CutHeightDelay = 1;
    AdvanceHeightClock(1);
    Cycle(125.0f);
    Cycle(90.0f);
    EXPECT_FALSE(Moving());
    EXPECT_FLOAT_EQ(g_ActiveThcConfig.ArcVoltage, 90.0f);
}

// 1 unit per minute at 200 steps per unit is 328,195 ticks a step: held at the slowest
// period the block holds, not wrapped to 515.
TEST_F(ThcCycleTest, SlowFeedsHoldTheSlowestPeriod) {
    g_ActiveThcConfig.StepFeed[0] = 1.0f;
    DeriveHeightFeedPeriods(block_);
    ASSERT_EQ(g_ActiveThcConfig.StepPeriod[0], 328'195);
    Cycle(111.0f);
    EXPECT_EQ(Period(), 65535);
}

}  // namespace
