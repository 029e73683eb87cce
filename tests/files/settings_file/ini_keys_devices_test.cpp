// Device keys: pendant, serial remote control and keypad, control library, gas console,
// torch and laser height control, A/D monitor.
#include <cstring>
#include <vector>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_motion.h"
#include "ini_keys_fixture.h"

namespace {

// Each test sends settings lines one by one through Run and checks the globals and shared block
// fields the key handlers leave behind. Run returns true for an accepted line and false for a
// refused one, and the checks after a refusal show what it left in place. Reader and settings
// carry over from line to line, so the order of lines within a test is part of the case.
// StartClean, or SetUp in the torch tests, begins afresh where cases must not affect each other.
// The constant is what the remote control's S option holds when its line gives no S.
constexpr int kUnsetInt = 100000000;

TEST_F(IniKeysTest, PendantKeepsFiveAxisLetters) {
    g_PendantAxisCount = 4;
    // The quoted list has six characters, since the blank counts as a place of its own. The first
    // five are kept, so C falls away and the count goes from 4 to 5.
    ASSERT_TRUE(Run("XHC=T2 D300 A\"X ZABC\""));
    EXPECT_EQ(g_PendantType, 2);
    EXPECT_EQ(g_PendantDisplayMs, 300);
    EXPECT_STREQ(g_PendantAxisLetters, "X ZAB");
    EXPECT_EQ(g_PendantAxisCount, 5);
    // A line without an A list leaves the letters read earlier as they were.
    ASSERT_TRUE(Run("XHC=T1 S150"));
    EXPECT_EQ(g_PendantSecondMs, 150);
    EXPECT_STREQ(g_PendantAxisLetters, "X ZAB");
}

// The remote control and the keypad exclude each other, and whichever line is read first wins.
// Both orders are tried.
TEST_F(IniKeysTest, KeypadAfterTheRemoteControlChangesNothing) {
    ASSERT_TRUE(Run("MPG=C1 B9600"));
    EXPECT_EQ(g_MpgComPort, 1);
    EXPECT_EQ(g_MpgBaud, 9600);
    EXPECT_EQ(g_MpgOptionS, kUnsetInt);
    EXPECT_FALSE(Run("KEYPAD=C2 P3"));
    EXPECT_EQ(g_KeypadComPort, 0);
    EXPECT_EQ(g_KeypadType, 0);
    EXPECT_STREQ(g_KeypadTexts.clearScreen, "");
    // Without a clean start the remote control accepted above would still be configured, and the
    // keypad line would be refused again.
    StartClean();
    ASSERT_TRUE(Run("KEYPAD=C2 P3 B19200"));
    EXPECT_FALSE(Run("MPG=C1"));
    EXPECT_EQ(g_MpgComPort, 0);
}

TEST_F(IniKeysTest, KeypadTypeChoosesTheTerminalCodes) {
    ASSERT_TRUE(Run("KEYPAD=C2 P2"));
    // The literal is split because a hex escape takes in every hex digit that follows: E written
    // straight after 1B would become part of the number.
    EXPECT_STREQ(g_KeypadTexts.clearScreen, "\x1B" "E");
    EXPECT_STREQ(g_KeypadTexts.cursorPosition, "\x1B" "I@@");
    EXPECT_STREQ(g_KeypadTexts.initialise, "\x1B" "N");
    EXPECT_STREQ(g_KeypadTexts.identityAnswer, "v3.1");
    EXPECT_STREQ(g_KeypadTexts.afterIdentification, "\x1B" "OB");
    ASSERT_TRUE(Run("KEYPAD=C2 P3"));
    EXPECT_STREQ(g_KeypadTexts.cursorPosition, "\x1B" "Y  ");
    EXPECT_STREQ(g_KeypadTexts.initialise, "\x1B" "Z");
    EXPECT_STREQ(g_KeypadTexts.identityAnswer, "\x1B[0x 80");
    EXPECT_STREQ(g_KeypadTexts.afterIdentification, "\x1B" "T");
    ASSERT_TRUE(Run("KEYPAD=C2 P1"));
    EXPECT_STREQ(g_KeypadTexts.initialise, "\x1B" "Z");  // other types keep them
}

// Run upper-cases the whole line before the handler sees it, so folders and paths are stored in
// capitals.
TEST_F(IniKeysTest, DeviceFoldersAndLibraryPaths) {
    ASSERT_TRUE(Run("MPGDIR=jobs\\mpg"));
    ASSERT_TRUE(Run("KEYPADDIR=jobs\\pad"));
    EXPECT_EQ(g_MpgFolder, "JOBS\\MPG");
    EXPECT_EQ(g_KeypadFolder, "JOBS\\PAD");
    ASSERT_TRUE(Run("COMDLL=bridge.dll"));
    EXPECT_EQ(g_ComDll.Path(), "BRIDGE.DLL");
    EXPECT_EQ(g_ComDll.Mode(), 1);
    // Both library keys fill the same object, so the later line replaces the path and changes the
    // mode from 1 to 2.
    ASSERT_TRUE(Run("MOBILEDLL=mobile.dll"));
    EXPECT_EQ(g_ComDll.Path(), "MOBILE.DLL");
    EXPECT_EQ(g_ComDll.Mode(), 2);
}

TEST_F(IniKeysTest, GasConsoleStoresTheLettersGiven) {
    // The line below gives no reply delay, so this value must come through unchanged.
    g_AutoGasSettings.replyDelayMs = 1000;
    ASSERT_TRUE(Run("AUTOGAS=T3 C4 B19200 N2 G7"));
    EXPECT_EQ(g_AutoGasSettings.configured, 1);
    EXPECT_EQ(g_AutoGasSettings.dialect, 3);
    EXPECT_EQ(g_AutoGasSettings.comPort, 4);
    EXPECT_EQ(g_AutoGasSettings.baud, 19200);
    EXPECT_EQ(g_AutoGasSettings.processN, 2);
    EXPECT_EQ(g_AutoGasSettings.processG, 7);
    EXPECT_EQ(g_AutoGasSettings.replyDelayMs, 1000);
}

// Sets the limits and defaults that the torch handlers work from. They must come after the base
// set-up, which resets the state and makes a new shared block; the tick clock is stored in that
// block.
class ThcKeysTest : public IniKeysTest {
protected:
    void SetUp() override {
        IniKeysTest::SetUp();
        g_ActiveThcConfig.MinVoltage = 20.0f;
        g_ActiveThcConfig.MaxVoltage = 350.0f;
        g_ActiveThcConfig.Deadband = 0.1f;
        g_ActiveThcConfig.AdcSamples = 20;
        g_ActiveThcConfig.AdcScale = 1.0f;
        Store(Block(), shm::TickClock, 1093984);
    }
};

// A target outside the limits goes to the lower one, not to the nearest: with 80 to 150, both 200
// and 50 become 80. The limits line has to come first, because the target is judged when its own
// line is read.
TEST_F(ThcKeysTest, TargetVoltageIsHeldToTheLimitsReadBefore) {
    struct Case {
        const char* thc;
        float target;
    };
    for (const Case& c : std::vector<Case>{{"THC=A2 V120", 120.0f}, {"THC=A2 V200", 80.0f},
                                           {"THC=A2 V50", 80.0f}}) {
        SetUp();
        ASSERT_TRUE(Run("THCLIM=L80 H150"));
        ASSERT_TRUE(Run(c.thc)) << c.thc;
        EXPECT_FLOAT_EQ(g_ActiveThcConfig.TargetVoltage, c.target) << c.thc;
    }
}

TEST_F(ThcKeysTest, ThcLineConfiguresTheTorch) {
    ASSERT_TRUE(Run("THC=A2 O3 I4 S0.5 E0.75 P40 D1.5 L2.5 T0.05 C30 W1.2 U0.1"));
    const ThcMaterialRecord& thc = g_ActiveThcConfig;
    EXPECT_EQ(Load(Block(), shm::HeightAxis), 2);
    // The line has no F, so the feed falls back to 20, which also becomes the first entry of the
    // feed table.
    EXPECT_FLOAT_EQ(thc.HeightFeed, 20.0f);
    EXPECT_FLOAT_EQ(thc.StepFeed[0], 20.0f);
    EXPECT_EQ(thc.StepCount, 1);
    EXPECT_EQ(thc.TorchOutput, 3);
    EXPECT_EQ(thc.ArcInput, 4);
    EXPECT_FLOAT_EQ(thc.PierceDelay, 0.5f);
    EXPECT_FLOAT_EQ(thc.EndDelay, 0.75f);
    // P is a percentage: 40 is stored as 0.4.
    EXPECT_FLOAT_EQ(g_AuxPerFeed, 0.4f);
    EXPECT_FLOAT_EQ(thc.ThcLengthD, 1.5f);
    EXPECT_FLOAT_EQ(thc.ThcLengthL, 2.5f);
    // T0.05 does not bring the deadband below 0.1.
    EXPECT_FLOAT_EQ(thc.Deadband, 0.1f);
    EXPECT_FLOAT_EQ(thc.ColdTime, 30.0f);
    EXPECT_FLOAT_EQ(thc.ColdPierceDelay, 1.2f);
    EXPECT_FLOAT_EQ(thc.TouchDistance, 0.1f);
    EXPECT_FLOAT_EQ(thc.TargetVoltage, 20.0f);  // 0 is below the limits
    EXPECT_EQ(thc.ThcOn, 1);
    EXPECT_EQ(thc.ThcEnabled, 1);
    EXPECT_EQ(g_HeightAdjust.enable, 1);
    EXPECT_EQ(Load(Block(), shm::FreqCountersEnabled), 1);
}

// A refused line can still change settings. Without A, the given feed, output, delay and voltage
// are not taken, yet the feed becomes 20, the target becomes the lower limit of 20, and the
// control is enabled.
TEST_F(ThcKeysTest, ThcWithoutAxisTakesFallbacksAndStillSwitchesOn) {
    Store(Block(), shm::HeightAxis, -1);
    EXPECT_FALSE(Run("THC=F60 O3 S2 V100"));
    const ThcMaterialRecord& thc = g_ActiveThcConfig;
    EXPECT_EQ(Load(Block(), shm::HeightAxis), -1);
    EXPECT_FLOAT_EQ(thc.HeightFeed, 20.0f);
    EXPECT_EQ(thc.TorchOutput, 0);
    EXPECT_FLOAT_EQ(thc.PierceDelay, 0.0f);
    EXPECT_FLOAT_EQ(thc.TargetVoltage, 20.0f);
    EXPECT_EQ(thc.ThcEnabled, 1);
}

// The feed table has four entries; the "THC=" feed is the first, so "THCVEL=" lines read
// before it are dropped, and a second "THC=" line cannot move the count past the table.
TEST_F(ThcKeysTest, FeedTableHoldsFourEntries) {
    ASSERT_TRUE(Run("THCVEL=F100 V5"));
    ASSERT_TRUE(Run("THCVEL=F200 V10"));
    ASSERT_TRUE(Run("THC=A2 F50"));
    const ThcMaterialRecord& thc = g_ActiveThcConfig;
    EXPECT_EQ(thc.StepCount, 1);
    EXPECT_FLOAT_EQ(thc.StepFeed[0], 50.0f);
    EXPECT_EQ(thc.StepThreshold[0], 0.0f);
    // These three fill entries 1 to 3 behind the feed of the torch line, which makes the table
    // full.
    for (const char* line : {"THCVEL=F100 V5", "THCVEL=F200 V10", "THCVEL=F300 V15"}) {
        EXPECT_TRUE(Run(line)) << line;
    }
    EXPECT_EQ(thc.StepCount, 4);
    EXPECT_FLOAT_EQ(thc.StepFeed[3], 300.0f);
    EXPECT_FLOAT_EQ(thc.StepThreshold[3], 15.0f);
    EXPECT_FALSE(Run("THCVEL=F400 V20"));
    // The refusal covers the whole line: neither the new axis nor the new feed replaces the first
    // ones.
    EXPECT_FALSE(Run("THC=A1 F70"));
    EXPECT_EQ(thc.StepCount, 4);
    EXPECT_FLOAT_EQ(thc.StepFeed[0], 50.0f);
    EXPECT_EQ(Load(Block(), shm::HeightAxis), 2);
}

TEST_F(ThcKeysTest, FeedEntryNeedsFeedAndThreshold) {
    ASSERT_TRUE(Run("THC=A2"));
    EXPECT_FALSE(Run("THCVEL=F100"));
    EXPECT_FALSE(Run("THCVEL=V5"));
    EXPECT_EQ(g_ActiveThcConfig.StepCount, 1);
}

TEST_F(ThcKeysTest, SuspensionNeedsBothValues) {
    ASSERT_TRUE(Run("THCDISAB=V15 T0.5"));
    EXPECT_FLOAT_EQ(g_ActiveThcConfig.DisableJump, 15.0f);
    EXPECT_FLOAT_EQ(g_ActiveThcConfig.DisableTime, 0.5f);
    // An incomplete line does not keep the earlier pair: both values go back to 0.
    EXPECT_FALSE(Run("THCDISAB=V15"));
    EXPECT_EQ(g_ActiveThcConfig.DisableJump, 0.0f);
    EXPECT_EQ(g_ActiveThcConfig.DisableTime, 0.0f);
}

TEST_F(ThcKeysTest, CardAdInputAndPanelButtons) {
    ASSERT_TRUE(Run("THCDIV=M2.5 B50"));
    EXPECT_EQ(Load(Block(), shm::AdInputEnabled), 1);
    // The quotient is about 2187.97 and is cut down, not rounded to 2188.
    EXPECT_EQ(Load(Block(), shm::AdClockDivisor), 2187);  // 1,093,984 / 500
    EXPECT_FLOAT_EQ(g_ActiveThcConfig.AdcScale, 2.5f);
    EXPECT_EQ(g_ActiveThcConfig.AdcSamples, 50);
    ASSERT_TRUE(Run("THCAUTO=0"));
    ASSERT_TRUE(Run("THCBTN=0"));
    EXPECT_EQ(g_ActiveThcConfig.AutoButtonShown, 0);
    EXPECT_EQ(g_ActiveThcConfig.ThcButtonShown, 0);
}

// The control loop averages at most 100 readings; no samples would be no reading.
TEST_F(ThcKeysTest, SampleCountOutsideTheAveragingWindowIsRefused) {
    // In the last row M3 is valid by itself, but the bad B refuses the line as a whole, so the
    // scale stays 1 and the A/D input stays off.
    for (const char* line : {"THCDIV=B101", "THCDIV=B0", "THCDIV=M3 B-4"}) {
        SetUp();
        EXPECT_FALSE(Run(line)) << line;
        EXPECT_EQ(g_ActiveThcConfig.AdcSamples, 20) << line;
        EXPECT_FLOAT_EQ(g_ActiveThcConfig.AdcScale, 1.0f) << line;
        EXPECT_EQ(Load(Block(), shm::AdInputEnabled), 0) << line;
    }
}

TEST_F(IniKeysTest, LaserHeightControl) {
    g_LhcSettings.maxVoltage = 12.0f;
    g_LhcSettings.deadband = 0.01f;
    // Accepted but dropped, because it comes before the main line: the feed of 40 still takes the
    // first band and the count is 1.
    ASSERT_TRUE(Run("LHCVEL=F10 V1"));
    ASSERT_TRUE(Run("LHC=A3 F40 V15 P20 T0.0001"));
    EXPECT_EQ(Load(Block(), shm::HeightAxis), 3);
    EXPECT_FLOAT_EQ(g_LhcSettings.feeds[0], 40.0f);
    EXPECT_EQ(g_LhcSettings.bandCount, 1);
    EXPECT_EQ(g_LhcSettings.targetVoltage, 0.0f);  // 15 is beyond 12
    EXPECT_FLOAT_EQ(g_AuxPerFeed, 0.2f);
    // T0.0001 gives neither itself nor the 0.01 set before, but a floor of 0.001.
    EXPECT_FLOAT_EQ(g_LhcSettings.deadband, 0.001f);
    EXPECT_EQ(g_LhcSettings.configured, 1);
    EXPECT_EQ(Load(Block(), shm::FreqCountersEnabled), 1);
    // A second main line is refused although the band table still has room, as the next accepted
    // band shows.
    EXPECT_FALSE(Run("LHC=A1"));
    EXPECT_EQ(Load(Block(), shm::HeightAxis), 3);
    ASSERT_TRUE(Run("LHCVEL=F20 V2"));
    ASSERT_TRUE(Run("LHCDISAB=V1 T2"));
    EXPECT_FLOAT_EQ(g_LhcSettings.feeds[1], 20.0f);
    EXPECT_FLOAT_EQ(g_LhcSettings.suspendTime, 2.0f);
}

TEST_F(IniKeysTest, AdMonitorScaleFromTwoPoints) {
    ASSERT_TRUE(Run("AD=C2 T1 L0 H10 X0 Y100 A20"));
    EXPECT_EQ(g_AdMonitor.port, 2);
    EXPECT_EQ(g_AdMonitor.type, 1);
    // Raw readings 0 to 10 stand for 0 to 100, so the scale is 100 / 10 = 10. The limit A20 is
    // converted back to a raw reading: 20 / 10 = 2.
    EXPECT_FLOAT_EQ(g_AdMonitor.scale, 10.0f);
    EXPECT_FLOAT_EQ(g_AdMonitor.offset, 0.0f);
    EXPECT_FLOAT_EQ(g_AdMonitor.rawLowLimit, 2.0f);
    EXPECT_EQ(g_AdMonitor.rawHighLimit, 0.0f);  // B not given
    ASSERT_TRUE(Run("AD=C2 T2 B4.5"));
    // The limit left out becomes 1e8 instead of keeping the 2 from the line before.
    EXPECT_EQ(g_AdMonitor.rawLowLimit, 1e8f);
    EXPECT_FLOAT_EQ(g_AdMonitor.rawHighLimit, 4.5f);
}

TEST_F(IniKeysTest, AdMonitorWithABadScaleOrTypeIsOff) {
    // In order: equal X and Y give a scale of 0, equal L and H leave no span to divide by, L and H
    // are absent, the type is unknown, and the type is absent.
    for (const char* line : {"AD=C2 T1 L0 H10 X100 Y100", "AD=C2 T1 L5 H5 X0 Y1",
                             "AD=C2 T1 X0 Y1", "AD=C2 T3", "AD=C2"}) {
        StartClean();
        EXPECT_FALSE(Run(line)) << line;
        EXPECT_EQ(g_AdMonitor.type, 0) << line;
    }
}

}  // namespace
