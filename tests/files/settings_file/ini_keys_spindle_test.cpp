// Spindle output keys: speed range, frequency output, PWM output, D/A outputs.
#include <vector>

#include "ini_keys_fixture.h"

namespace {

TEST_F(IniKeysTest, SpindleSpeedBeyondTheRangeIsZero) {
    // A limit is set first to show that the SPINDLE line clears it.
    g_ToolSpeedLimit = 5000;
    // I30000 is above the R24000 range, so the speed becomes 0 instead of being held at the
    // maximum: a mistyped speed does not start the spindle at full speed.
    ASSERT_TRUE(Run("SPINDLE=T1 R24000 I30000 A50 H0.5"));
    EXPECT_EQ(g_SpindleOutputType, 1);
    EXPECT_FLOAT_EQ(g_SpindleMaxSpeed, 24000.0f);
    EXPECT_EQ(g_SpindleSpeed, 0);
    EXPECT_EQ(g_ToolSpeedLimit, 0);
    EXPECT_EQ(g_SpindleOptionA, 50);
    EXPECT_FLOAT_EQ(g_SpindleOptionH, 0.5f);
    EXPECT_EQ(g_SpindleSlider.shown, 1);
    EXPECT_EQ(g_SpindleSlider.lowest, 0);
    EXPECT_EQ(g_SpindleSlider.highest, 24000);
    EXPECT_EQ(g_SpindleLastShown, -1);
    ASSERT_TRUE(Run("SPINDLE=T2 I1200"));
    EXPECT_FLOAT_EQ(g_SpindleMaxSpeed, 18000.0f);  // a type restores the range
    EXPECT_EQ(g_SpindleSpeed, 1200);
    EXPECT_EQ(g_SpindleShownSpeed, 1200);
    // The range is raised to at least 1, so R0 gives 1, and a negative speed becomes 0.
    ASSERT_TRUE(Run("SPINDLE=R0 I-5"));
    EXPECT_FLOAT_EQ(g_SpindleMaxSpeed, 1.0f);
    EXPECT_EQ(g_SpindleSpeed, 0);
    // A range past the int range holds the slider at the largest int.
    ASSERT_TRUE(Run("SPINDLE=T1 R55555555555"));
    EXPECT_EQ(g_SpindleSlider.highest, 2147483647);
}

TEST_F(IniKeysTest, SpindleWithoutAnOutputShowsNoSlider) {
    // A range alone selects no output type, so there is nothing for a slider to control.
    ASSERT_TRUE(Run("SPINDLE=R12000"));
    EXPECT_EQ(g_SpindleSlider.shown, 0);
}

TEST_F(IniKeysTest, FrequencyOutputHoldsItsStartBetweenTheLimits) {
    struct Case {
        const char* line;
        float initial;
    };
    // The start value moves to the nearer limit, 50 up to 100 and 5000 down to 1000. This differs
    // from the spindle speed, which goes to zero.
    const std::vector<Case> cases = {
        {"FREQ=L100 H1000 I50", 100.0f}, {"FREQ=L100 H1000 I5000", 1000.0f},
        {"FREQ=L100 H1000 I300", 300.0f}};
    for (const Case& c : cases) {
        StartClean();
        EXPECT_TRUE(Run(c.line)) << c.line;
        EXPECT_FLOAT_EQ(g_FreqOutputInitial, c.initial) << c.line;
        EXPECT_EQ(Load(Block(), shm::FreqOutputEnabled), 1) << c.line;
    }
}

TEST_F(IniKeysTest, PwmFrequencyOutsideItsRangeIs75) {
    struct Case {
        const char* line;
        float frequency;
        int fullScale;
    };
    // A frequency outside 75 to 1000000 becomes 75 whichever side it is on, and the line is
    // accepted. The full scale is 4000000 divided by the frequency, cut to a whole number: 4000 at
    // 1000 Hz, 53333 at 75 Hz.
    const std::vector<Case> cases = {
        {"PWM=F50", 75.0f, 53333},         {"PWM=F0", 75.0f, 53333},
        {"PWM=F2000000", 75.0f, 53333},    {"PWM=F1000", 1000.0f, 4000},
        {"PWM=F1000000", 1000000.0f, 4}};
    for (const Case& c : cases) {
        StartClean();
        EXPECT_TRUE(Run(c.line)) << c.line;
        EXPECT_FLOAT_EQ(g_PwmFrequency, c.frequency) << c.line;
        EXPECT_EQ(Load(Block(), shm::PwmFullScale), c.fullScale) << c.line;
        EXPECT_EQ(Load(Block(), shm::PwmOutputEnabled), 1) << c.line;
    }
}

TEST_F(IniKeysTest, PwmHighWinsOverMAndBoundsLow) {
    // H and M both set the high duty, and H is used when both are given: 0.4, not 0.9. L80 would
    // be above it, so the low duty is brought down to 0.4.
    ASSERT_TRUE(Run("PWM=F100 I2 L80 M90 H40"));
    EXPECT_EQ(g_PwmOptionI, 2);
    EXPECT_FLOAT_EQ(g_PwmHigh, 0.4f);
    EXPECT_FLOAT_EQ(g_PwmLow, 0.4f);
    EXPECT_EQ(Load(Block(), shm::PwmFullScale), 40000);
}

TEST_F(IniKeysTest, DacValuesAreHeldToTheirRanges) {
    // V is held at 80 and D at 10, and the unknown type 7 becomes 1. I90 is above that full scale,
    // so the initial value is 0 and not 80.
    ASSERT_TRUE(Run("DA=V100 D2000000 T7 I90 R20"));
    EXPECT_FLOAT_EQ(g_DacFullScale, 80.0f);
    EXPECT_EQ(g_DacDelay, 10);
    EXPECT_EQ(g_DacType, 1);
    EXPECT_EQ(g_DacInitial, 0.0f);
    EXPECT_EQ(g_DacRefreshMs, 20);
    EXPECT_EQ(g_DacConfigured, 1);
    EXPECT_EQ(g_DacSlider.lowest, 0);
    EXPECT_EQ(g_DacSlider.highest, 100);
    StartClean();
    // Type 2 takes its port from C and allows a negative initial value, so its slider runs from
    // -100 instead of 0.
    ASSERT_TRUE(Run("DA=V10 T2 C3 I-5 R20"));
    EXPECT_EQ(g_DacModulePort, 3);
    EXPECT_FLOAT_EQ(g_DacInitial, -5.0f);
    EXPECT_EQ(g_DacRefreshMs, 0);  // R is the card D/A's
    EXPECT_EQ(g_DacSlider.lowest, -100);
}

TEST_F(IniKeysTest, SerialDacWithoutItsPortIsNotConfigured) {
    // Type 2 needs C for its port. The type is stored even so, which is why the configured flag,
    // and not the type, tells whether the output can be used.
    EXPECT_FALSE(Run("DA=T2 V10"));
    EXPECT_EQ(g_DacConfigured, 0);
    EXPECT_EQ(g_DacSlider.shown, 0);
    EXPECT_EQ(g_DacType, 2);
}

TEST_F(IniKeysTest, PwmDacSetsThePwmOutput) {
    // V0 gives the full scale of 80 and I90, being above it, starts at 0. L20 is lowered to the
    // high duty of 0.1. Without F the frequency is 4000 Hz, so the full scale count is 4000000 /
    // 4000 = 1000.
    ASSERT_TRUE(Run("PWMDA=V0 I90 L20 H10"));
    EXPECT_FLOAT_EQ(g_PwmDacFullScale, 80.0f);
    EXPECT_EQ(g_PwmDacInitial, 0.0f);
    EXPECT_FLOAT_EQ(g_PwmHigh, 0.1f);
    EXPECT_FLOAT_EQ(g_PwmLow, 0.1f);
    EXPECT_FLOAT_EQ(g_PwmFrequency, 4000.0f);
    EXPECT_EQ(g_PwmDacConfigured, 1);
    EXPECT_EQ(Load(Block(), shm::PwmOutputEnabled), 1);
    EXPECT_EQ(Load(Block(), shm::PwmFullScale), 1000);
}

// The full scale counts 4 MHz clock periods per PWM period: below 75 Hz it no longer fits
// its 16 bits, at 0 it is a division by zero.
TEST_F(IniKeysTest, PwmDacFrequencyOutsideThePwmRangeIsRefused) {
    // Here a bad frequency refuses the line, where the PWM key replaces it with 75. 74 and 1000001
    // sit just outside the range.
    for (const char* line : {"PWMDA=F0", "PWMDA=F74", "PWMDA=F-100", "PWMDA=F1000001"}) {
        StartClean();
        g_PwmFrequency = 75.0f;
        EXPECT_FALSE(Run(line)) << line;
        EXPECT_FLOAT_EQ(g_PwmFrequency, 75.0f) << line;
        EXPECT_EQ(g_PwmDacConfigured, 0) << line;
        EXPECT_EQ(Load(Block(), shm::PwmOutputEnabled), 0) << line;
        EXPECT_EQ(Load(Block(), shm::PwmFullScale), 0) << line;
    }
    // 75 is the lowest frequency taken: 4000000 / 75 is cut to 53333.
    EXPECT_TRUE(Run("PWMDA=F75"));
    EXPECT_EQ(Load(Block(), shm::PwmFullScale), 53333);
}

}  // namespace
