// The card timing and motion keys: engine loops, timed output, I/O boards, step pulse,
// delays, speed step, axis groups, planner matching, rapid and override options.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "data/settings/settings_motion.h"
#include "data/shared/controller_access.h"
#include "settings_fixture.h"

namespace {

using settingstest::SettingsTest;

// The tests feed timing and motion keys through Read and compare the result in the globals or in
// the shared block, where the card timings are kept. Expected tick counts rest on the fixture's 1
// MHz clock unless a test stores another one, which it must do after StartWithBlock and before
// Read. Tables of cases start from a fresh block on each pass, so the defaults apply again.
// Several cases show that a reported line may still have stored part of its values.
TEST_F(SettingsTest, PulsePerInterruptIsClamped) {
    struct Case {
        const char* value;
        int loops;
    };
    // The value is held to 1 to 1000. A leading zero makes the number octal, so 010 is 8.
    for (const Case& c : {Case{"0", 1}, Case{"999", 999}, Case{"5000", 1000}, Case{"010", 8}}) {
        SCOPED_TRACE(c.value);
        StartWithBlock(false);
        EXPECT_TRUE(Read(std::string("PULSEPERINT=") + c.value + "\n").empty());
        EXPECT_EQ(g_LoopsPerInterrupt, c.loops);
        EXPECT_EQ(LockedLoad(Block(), shm::LoopsPerInterrupt), c.loops);
    }
}

TEST_F(SettingsTest, WatchTimedOutput) {
    struct Case {
        const char* lines;
        bool reported;
        int mode;
        int period;
        int divisor;
    };
    // For T2 the stored period is half the given one less 10, and at least 40: 300 / 2 - 10 = 140,
    // while 50 would give 15 and becomes 40. Without D the present period goes through the same
    // sum, so a second T2 line turns 140 into 60. T9 with D50 is reported and sets no mode, but
    // its period of 50 is stored.
    const Case cases[] = {
        {"WATCH=T9 D1000\n", false, 9, 1000, 4000},
        {"WATCH=T9 D50\n", true, 0, 50, 0},
        {"WATCH=T2 D300\n", false, 2, 140, 0},
        {"WATCH=T2 D50\n", false, 2, 40, 0},
        {"WATCH=T2\n", false, 2, 40, 0},               // the default period 100
        {"WATCH=T2 D300\nWATCH=T2\n", false, 2, 60, 0},  // halved again
        {"WATCH=T11\n", true, 0, 100, 0},
        {"WATCH=C3 D300\n", true, 0, 100, 0},  // no T: nothing stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        StartWithBlock(false);
        const auto reported = Read(c.lines);
        EXPECT_EQ(!reported.empty(), c.reported);
        EXPECT_EQ(Load(Block(), shm::TimerOutputMode), c.mode);
        EXPECT_EQ(Load(Block(), shm::TogglePeriod), c.period);
        EXPECT_EQ(Load(Block(), shm::OutputFreqDivisor), c.divisor);
    }
}

TEST_F(SettingsTest, SpeedStepAccelKey) {
    struct Case {
        const char* line;
        bool reported;
        int step;
    };
    // The step is judged as a signed 16-bit number. 70000 leaves 70000 - 65536 = 4464 and is
    // accepted; 60000 becomes -5536 and is reported like 0. Refused and empty values leave the
    // default 50.
    const Case cases[] = {
        {"ACCEL=S0\n", true, 50},     {"ACCEL=S60000\n", true, 50},
        {"ACCEL=S70000\n", false, 4464}, {"ACCEL=S100\n", false, 100},
        {"ACCEL=\n", false, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        StartWithBlock(false);
        EXPECT_EQ(!Read(c.line).empty(), c.reported);
        EXPECT_EQ(Load(Block(), shm::MaxSpeedStep), c.step);
    }
}

TEST_F(SettingsTest, PlainNumberKeys) {
    struct Case {
        const char* line;
        bool reported;
        // The address is kept rather than the value, so the setting is looked at after the file
        // has been read.
        const int* setting;
        int expected;
    };
    // CONTDELAY drops the fraction of a second and stores milliseconds, so 2.7 gives 2000, and 100
    // is capped at 60000. PCI48H needs both ports: with B20 out of range the line is reported but
    // port A keeps its 3, and with B missing nothing is stored for A.
    const Case cases[] = {
        {"CONTDELAY=2.7\n", false, &g_ContinueDelay, 2000},
        {"CONTDELAY=100\n", false, &g_ContinueDelay, 60000},
        {"CONTDELAY=-3\n", false, &g_ContinueDelay, 3000},
        {"DIRLOW=-4\n", false, &g_HoldAllAxes, 0},
        {"DIRLOW=7\n", false, &g_HoldAllAxes, 1},
        {"RAPIDJOG=1\n", false, &g_RapidJogOption, 1},
        {"RAPIDJOG=2\n", true, &g_RapidJogOption, 0},
        {"RAPID_LOCK=0\n", false, &g_RapidLock, 0},
        {"RAPID_LOCK=5\n", false, &g_RapidLock, 1},
        {"RAPID_LOCKX=0\n", false, &g_RapidLock, 0},
        {"MAXSTEPV=30000\n", false, &g_MaxStepRate, 30000},
        {"VSCALE=1\n", false, &g_VectorScaleMode, 1},
        {"PCI24H=A9\n", false, &g_Dio24Port, 9},
        {"PCI24H=A16\n", true, &g_Dio24Port, -1},
        {"PCI48H=A3 B20\n", true, &g_Dio48Ports[0], 3},
        {"PCI48H=A3\n", true, &g_Dio48Ports[0], -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        StartWithBlock(false);
        EXPECT_EQ(!Read(c.line).empty(), c.reported);
        EXPECT_EQ(*c.setting, c.expected);
    }
}

TEST_F(SettingsTest, HoldDirStoresZeroForOtherValues) {
    EXPECT_TRUE(Read("HOLDDIR=0\n").empty());
    EXPECT_EQ(Load(Block(), shm::AuxStepMode), 0);
    StartWithBlock(false);
    // Both values store 0, so the report is what tells a refused 3 from an accepted 0.
    EXPECT_FALSE(Read("HOLDDIR=3\n").empty());
    EXPECT_EQ(Load(Block(), shm::AuxStepMode), 0);
}

TEST_F(SettingsTest, VMatchThreshold) {
    struct Case {
        const char* line;
        float threshold;
        int variant;
    };
    // A plain number selects variant 2 and is held to 0.9 to 1.0, so 0.5 becomes 0.9 and 1.5
    // becomes 1.0. The T form names the variant and takes its threshold from P, or 0.98 when P is
    // left out.
    const Case cases[] = {
        {"VMATCH=0.5\n", 0.9f, 2},     {"VMATCH=0.95\n", 0.95f, 2}, {"VMATCH=1.5\n", 1.0f, 2},
        {"VMATCH=T1 P0.93\n", 0.93f, 1}, {"VMATCH=T1\n", 0.98f, 1},
        // A variant past the int range is held to it.
        {"VMATCH=T55555555555 P0.93\n", 0.93f, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        StartWithBlock(false);
        EXPECT_TRUE(Read(c.line).empty());
        EXPECT_FLOAT_EQ(g_MatchThreshold, c.threshold);
        EXPECT_EQ(g_PlannerVariant, c.variant);
    }
}

TEST_F(SettingsTest, AxisGroups) {
    // Groups are strings of axis indexes written as digits, so "23" is Z with W. These are the
    // defaults, checked before a file is read.
    EXPECT_STREQ(g_FeedGroup, "01");
    EXPECT_STREQ(g_AxisGroups[0], "01");
    EXPECT_STREQ(g_AxisGroups[3], "23");
    EXPECT_STREQ(g_AxisGroups[4], "4");
    // ZA stores "26" for both of its members, but W's own group still names Z. The leading F sends
    // XZ to the feed group and leaves the axis groups as they were.
    Read("VGROUP=ZA\nVGROUP=FXZ\n");
    EXPECT_STREQ(g_AxisGroups[2], "26");
    EXPECT_STREQ(g_AxisGroups[6], "26");
    EXPECT_STREQ(g_AxisGroups[3], "23");
    EXPECT_STREQ(g_FeedGroup, "02");
    StartWithBlock(false);
    Read("VGROUP=ZA\nVGROUP=OFF\n");
    EXPECT_STREQ(g_FeedGroup, "0");
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        EXPECT_EQ(g_AxisGroups[axis][0], '0' + axis);
        EXPECT_EQ(g_AxisGroups[axis][1], '\0');
    }
}

TEST_F(SettingsTest, OverrideRange) {
    // The low percentage is held to 1 to 100 and the high one to 100 to 200, so L150 and H90 both
    // end at 100. Inputs are numbered from 1 in the file and from 0 in the settings: D2 is stored
    // as 1 and U5 as 4.
    EXPECT_TRUE(Read("OVERRIDE=E3 L150 H90 D2 U5 W1\n").empty());
    EXPECT_EQ(g_OverrideEnabled, 0);
    EXPECT_EQ(g_OverrideLowPercent, 100);
    EXPECT_EQ(g_OverrideHighPercent, 100);
    EXPECT_EQ(g_OverrideDownInput, 1);
    EXPECT_EQ(g_OverrideUpInput, 4);
    EXPECT_EQ(g_OverrideInputMode, 1);
    StartWithBlock(false);
    Read("OVERRIDE=E1 L0 H500\n");
    EXPECT_EQ(g_OverrideEnabled, 1);
    EXPECT_EQ(g_OverrideLowPercent, 1);
    EXPECT_EQ(g_OverrideHighPercent, 200);
}

TEST_F(SettingsTest, StepPulseAndBacklash) {
    // At 2 MHz a microsecond is two ticks, so 3 us becomes 6. StartWithBlock puts the clock back
    // to 1 MHz, which is why it is stored again before the next read.
    Store(Block(), shm::TickClock, 2000000);
    Read("STEPPULSE=P3\nBACKLASH=B0\n");
    EXPECT_EQ(Load(Block(), shm::StepPulseTicks), 6);
    EXPECT_EQ(g_BacklashEnabled, 0);
    StartWithBlock(false);
    Store(Block(), shm::TickClock, 2000000);
    Read("STEPPULSE=P0\n");  // the present 5 converted the same way
    EXPECT_EQ(Load(Block(), shm::StepPulseTicks), 10);
    StartWithBlock(false);
    EXPECT_EQ(Read("STEPPULSE=P-3\n"), std::vector<std::string>{"STEPPULSE=P-3\n"});
    EXPECT_EQ(Load(Block(), shm::StepPulseTicks), 5);  // 5 us at 1 MHz
    StartWithBlock(false);
    // 2000000000 us at 4 ticks each would be 8000000000, well past a 32-bit word.
    Store(Block(), shm::TickClock, 4000000);
    Read("STEPPULSE=P2000000000\n");  // held to the word rather than wrapped
    EXPECT_EQ(Load(Block(), shm::StepPulseTicks), 2147483647);
}

}  // namespace
