// The laser height loop: counts to volts, and a pass from a reading to the height words.
#include "files/settings_file/ini_finish_devices.h"
#include "devices/height_clock.h"
#include "devices/lhc_control.h"
#include "height_fixture.h"
#include "motion/display/view_messages.h"
#include "data/shared/shared_fields.h"

namespace {

using heighttest::HeightBlockTest;

// Feeds volts straight into a pass of the laser height loop, with no card, and reads the result
// from the height words of the shared block and from the view's messages. The loop state lives as
// long as the test, so a pass can depend on the one before it, as in stopping a move or holding
// after a jump. The clock is held still and moved by hand, which makes the hold time exact.
class LhcPassTest : public HeightBlockTest {
protected:
    void SetUp() override {
        HeightBlockTest::SetUp();
        heighttest::ConfigureLaserTable();
        // Both switches must be on for a reading to move the axis.
        g_LhcSettings.readingOn = g_LhcSettings.controlOn = 1;
        SetHeightClockSeconds(500);
    }
    void Pass(std::optional<float> volts) { LhcUseReading(loop_, volts); }
    bool Moving() const { return Load(block_, shm::HeightTargetValid) != 0; }
    // Means something only while Moving() holds.
    std::int32_t Target() const { return Load(block_, shm::HeightTarget); }
    int Period() const { return Load(block_, shm::HeightSpeedDivisor); }

    LhcLoopState loop_;
};

// Windows of 40,000 reference counts.
TEST_F(LhcPassTest, CountsToVolts) {
    struct Case {
        std::int32_t signal;
        float volts;
    };
    // Volts rise evenly from 0 at 250 counts to 12 at 2250 and are held at those ends: 1750 gives
    // (1750 - 250) / 2000 x 12 = 9.
    for (const Case& c : {Case{100, 0.0f}, Case{250, 0.0f}, Case{1250, 6.0f}, Case{1750, 9.0f},
                          Case{2250, 12.0f}, Case{9000, 12.0f}}) {
        EXPECT_NEAR(LhcVoltageOfCounts(40'000, c.signal), c.volts, 1e-5f) << c.signal;
    }
}

// "LHC=A2 F30", target 5 V, 6 V measured: down at 1,093,984 / (30 / 60 x 200) ticks.
TEST_F(LhcPassTest, MeasuredAboveTargetStepsDown) {
    // 30 / 60 x 200 is 100 steps a second, and 1,093,984 / 100 = 10939.84 is cut to 10939.
    EXPECT_EQ(g_LhcSettings.stepPeriods[0], 10939);
    Pass(6.0f);
    EXPECT_EQ(Period(), 10939);
    EXPECT_TRUE(Moving());
    // At 200 steps per unit this is 1000 units, far more than any correction: the axis runs until
    // a later pass stops it.
    EXPECT_EQ(Target(), -200'000);
    const auto messages = view_.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], (platform::RecordingViewPost::Message{view::UM_LHC_CONTROL, 2, 0}));
    EXPECT_EQ(messages[1], (platform::RecordingViewPost::Message{view::UM_LHC_CONTROL, 1, 0}));
    EXPECT_FLOAT_EQ(g_LhcSettings.shownVoltage, 6.0f);
}

TEST_F(LhcPassTest, DeadbandAndBands) {
    g_LhcSettings.feeds[1] = 60.0f;
    g_LhcSettings.thresholds[1] = 0.5f;
    g_LhcSettings.feeds[2] = 120.0f;
    g_LhcSettings.thresholds[2] = 1.0f;
    g_LhcSettings.bandCount = 3;
    // Passes use the step periods, not the feeds, so changed feeds need this call.
    DeriveHeightFeedPeriods(block_);
    struct Case {
        float volts;
        bool moving;
        std::int32_t target;
        int period;
    };
    // Errors of 0.02, 0.7 and -1.5 V pick feeds 30, 60 and 120; 0.005 V lies in the deadband,
    // which stops the axis but leaves the last period standing.
    for (const Case& c : {Case{5.02f, true, -200'000, 10939}, Case{5.005f, false, 0, 10939},
                          Case{5.7f, true, -200'000, 5469}, Case{3.5f, true, 200'000, 2734}}) {
        Pass(c.volts);
        EXPECT_EQ(Moving(), c.moving) << c.volts;
        EXPECT_EQ(Period(), c.period) << c.volts;
        if (c.moving) {
            EXPECT_EQ(Target(), c.target) << c.volts;
        }
    }
}

// No counts is no reading: the axis stops where 0 V would have driven it to its limit.
TEST_F(LhcPassTest, NoReadingOrControlOffStops) {
    Pass(6.0f);
    ASSERT_TRUE(Moving());
    Pass(std::nullopt);
    EXPECT_FALSE(Moving());
    Pass(6.0f);
    g_LhcSettings.controlOn = 0;
    Pass(6.0f);
    EXPECT_FALSE(Moving());
    g_LhcSettings.readingOn = 0;
    Store(block_, shm::HeightTargetValid, 1);
    LhcControlCycle(loop_);
    EXPECT_TRUE(Moving()) << "a loop with no move of its own leaves the axis to others";
}

// "LHCDISAB=V0.5 T2": an error beyond the jump holds the axis for two seconds.
TEST_F(LhcPassTest, ErrorBeyondTheJumpSuspends) {
    g_LhcSettings.suspendJump = 0.5f;
    g_LhcSettings.suspendTime = 2.0f;
    Pass(5.2f);
    ASSERT_TRUE(Moving());
    // An error of 1 V is beyond the 0.5 V jump, so the hold starts at second 500. At 501 even a
    // small error moves nothing; at 502 the same pass ends the hold and moves.
    Pass(6.0f);
    EXPECT_TRUE(loop_.suspended);
    EXPECT_FALSE(Moving());
    AdvanceHeightClock(1);
    Pass(5.2f);
    EXPECT_FALSE(Moving());
    AdvanceHeightClock(1);
    Pass(5.2f);
    EXPECT_FALSE(loop_.suspended);
    EXPECT_TRUE(Moving());
}

}  // namespace
