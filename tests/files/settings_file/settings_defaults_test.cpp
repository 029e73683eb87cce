// The default machine settings, as start-up leaves them before the settings file is
// read.
#include <gtest/gtest.h>

#include "data/settings/scan_file_settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_converters.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_screen.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_tools.h"
#include "data/settings/units.h"
#include "motion/planner_mode.h"
#include "data/shared/controller_access.h"
#include "motion/soft_limits.h"
#include "settings_fixture.h"

namespace {

using settingstest::SettingsTest;

// The axis count is 4, but the loop checks every slot up to kMaxAxes, because later AXISSPEC lines
// can bring the others into use. A step channel of -1 means none assigned, and 99999 is the
// velocity before an AXISSPEC caps it by step rate.
TEST_F(SettingsTest, MachineBeforeTheSettingsFile) {
    EXPECT_EQ(Load(Block(), shm::AxisCount), 4);
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        EXPECT_FLOAT_EQ(g_StepsPerUnit[axis], 754.53f) << axis;
        EXPECT_EQ(g_AxisStepChannel[axis], -1) << axis;
        EXPECT_FLOAT_EQ(g_AxisVelocity[axis], 99999.0f) << axis;
        EXPECT_EQ(g_AxisJumpSpeed[axis], 20) << axis;
        EXPECT_EQ(Load(Block(), shm::MasterSlave, axis), -1) << axis;
        EXPECT_EQ(Load(Block(), shm::AxisSeparateLimits, axis), 1) << axis;
    }
    // No soft limit or saved boundary exists until one is given; an unset marker is used because 0
    // would be a real position.
    for (int i = 0; i < motion::kLimitAxes; ++i) {
        EXPECT_FLOAT_EQ(g_SoftLimitLow[i], app::kUnsetFloat);
        EXPECT_FLOAT_EQ(g_BoundaryHighSaved[i], app::kUnsetFloat);
    }
    EXPECT_EQ(g_PositionCount, 10);
    EXPECT_EQ(g_HomeCount, 10);
    EXPECT_EQ(g_ToolCount, 8);
    // The stored positions P0 to P10, H1 to H10 and T1 to T8.
    EXPECT_EQ(g_PositionCount + 1 + g_HomeCount + g_ToolCount, 29);
    EXPECT_EQ(g_MachineUnit, app::kUnitInch);
    EXPECT_EQ(g_CurrentUnit, app::kUnitInch);
    // Inches in a metre, which has to match the inch chosen as machine unit above.
    EXPECT_FLOAT_EQ(Load(Block(), shm::UnitsPerMetre), 39.37008f);
    EXPECT_EQ(g_PlannerMode, motion::kPlannerIterative);
    EXPECT_EQ(g_JogKeyAxis[0], -1);
}

// X and Y get twice the feed of the other axes tested. Axes 4 and 7 lie beyond the default count
// of 4 and still have to be filled.
TEST_F(SettingsTest, DefaultFeedsReachAllEightAxes) {
    struct Case {
        int axis;
        float rapid;
        float feed;
        int32_t rapidRate;  // whole steps per second at 754.53 steps per inch
    };
    // The rates are feed / 60 x 754.53 with the fraction dropped: 200 gives 2515.1, stored as
    // 2515, and 100 gives 1257.55, stored as 1257 and not rounded up to 1258.
    for (const Case& c : {Case{0, 200, 100, 2515}, Case{1, 200, 100, 2515},
                          Case{2, 100, 50, 1257}, Case{4, 100, 50, 1257},
                          Case{7, 100, 50, 1257}}) {
        SCOPED_TRACE(c.axis);
        EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedRapid][c.axis], c.rapid);
        EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedNormal][c.axis], c.feed);
        EXPECT_EQ(g_StoredAxisRate[motion::kFeedRapid][c.axis], c.rapidRate);
    }
}

// The fixture starts without demo mode, and the second start switches it on. Each time the
// program's own value and the word in the shared block have to match.
TEST_F(SettingsTest, EngineLoopsDependOnDemoMode) {
    EXPECT_EQ(g_LoopsPerInterrupt, 500);
    EXPECT_EQ(LockedLoad(Block(), shm::LoopsPerInterrupt), 500);
    StartWithBlock(true);
    EXPECT_EQ(g_LoopsPerInterrupt, 200);
    EXPECT_EQ(LockedLoad(Block(), shm::LoopsPerInterrupt), 200);
}

// These are the words of the shared block, already converted to the units used there, so a changed
// default shows up here in its converted form.
TEST_F(SettingsTest, CardWordsOfTheDefaults) {
    EXPECT_EQ(Load(Block(), shm::FeedOverride), 32767);  // 100 of 200 percent
    EXPECT_EQ(Load(Block(), shm::PwmFullScale), 53333);  // 4,000,000 / 75
    EXPECT_EQ(Load(Block(), shm::MaxSpeedStep), 50);
    EXPECT_EQ(Load(Block(), shm::StepPulseTicks), 5);
    EXPECT_EQ(Load(Block(), shm::TogglePeriod), 100);
    EXPECT_EQ(LockedLoad(Block(), shm::TimerOutputFlag), -1);
    // No height axis and no knife axis, since 0 would name the first axis. The probe axis does
    // have a default, index 2, which is Z.
    EXPECT_EQ(Load(Block(), shm::HeightAxis), -1);
    EXPECT_EQ(Load(Block(), shm::KnifeAxis), -1);
    EXPECT_EQ(Load(Block(), shm::ProbeAxis), 2);
    EXPECT_EQ(Load(Block(), shm::ProbeReadLimit), 10);
    // SetDefaultAxisParameters, which runs next, lowers the probe stop's ramp to 20.
    EXPECT_EQ(Load(Block(), shm::StopSpeedLimit), 20);
}

TEST_F(SettingsTest, ProgramDefaults) {
    // Entry n is n eighths of a turn, built on 3.14159 / 4 = 0.7853975. A more exact pi gives
    // 0.7853982, which is too far off for this comparison to pass.
    EXPECT_FLOAT_EQ(g_ArcAngles[1], 0.7853975f);
    EXPECT_FLOAT_EQ(g_ArcAngles[8], 8 * 0.7853975f);
    EXPECT_EQ(g_CurveFeedLimitMode, 1);
    EXPECT_FLOAT_EQ(g_CurveFeedLimits.f, 30.0f);
    EXPECT_FLOAT_EQ(g_CurveFeedLimits.m, 20.0f);
    EXPECT_FLOAT_EQ(g_HomePhases[3].l, 400.0f);
    EXPECT_FLOAT_EQ(g_HomePhases[3].target[0], app::kUnsetFloat);
    // Work mode 0 starts with a real offset of 0 in its second entry, while its third entry and
    // mode 6 are unset.
    EXPECT_FLOAT_EQ(g_WorkModes[0].offset[1], 0.0f);
    EXPECT_FLOAT_EQ(g_WorkModes[0].offset[2], app::kUnsetFloat);
    EXPECT_FLOAT_EQ(g_WorkModes[6].offset[0], app::kUnsetFloat);
    EXPECT_EQ(g_KnifeSettings.state, -1);
    EXPECT_EQ(g_KnifeSettings.n, 4);
    EXPECT_EQ(g_TapDirection, 1);
    EXPECT_FLOAT_EQ(g_TableExtents[1], 36.0f);
    EXPECT_EQ(g_OverrideHighPercent, 200);
    EXPECT_EQ(g_Dio48Ports[1], -1);
}

// Long tables are sampled at a few entries, such as the last slice position and the first keypad
// word; only the D/A table is compared in full.
TEST_F(SettingsTest, DigitizeConverterAndScreenDefaults) {
    EXPECT_EQ(g_AutoDigitizeFile, std::string(g_ProgramFolder) + "\\scan.stl");
    EXPECT_EQ(g_AutoDigitizeSettings.tileCount, 1);
    EXPECT_FLOAT_EQ(g_AutoDigitizeSettings.retract, 1000.0f);
    EXPECT_FLOAT_EQ(g_FrameScanSettings.feedPositioning, 200.0f);
    EXPECT_FLOAT_EQ(g_FrameScanSettings.maxNegativeMove, -2.0f);
    EXPECT_FLOAT_EQ(g_FrameScanSettings.slicePosition[19], app::kUnsetFloat);
    EXPECT_FLOAT_EQ(g_ProbeDepth, 1000.0f);
    // The frame digitizer's zones: the first of 0, the others unused until given.
    const FrameScanFileSettings& frameFile = g_FrameScanFileSettings;
    EXPECT_FLOAT_EQ(frameFile.centerZIncrement, 0.25f);
    // The centre and outline arrays share the same rule, so one loop checks both. An increment of
    // 0 in the first zone counts as given, which is why the unused zones need the unset marker.
    for (const float* increments : {frameFile.centerIncrement, frameFile.outlineIncrement}) {
        EXPECT_FLOAT_EQ(increments[0], 0.0f);
        EXPECT_FLOAT_EQ(increments[1], app::kUnsetFloat);
        EXPECT_FLOAT_EQ(increments[2], app::kUnsetFloat);
    }
    for (const float* starts : {frameFile.centerStart, frameFile.outlineStart}) {
        EXPECT_FLOAT_EQ(starts[1], app::kUnsetFloat);
        EXPECT_FLOAT_EQ(starts[2], app::kUnsetFloat);
    }
    EXPECT_EQ(g_OutlineScanSettings.xDirection, -1);
    EXPECT_EQ(g_ScanGrid[7], -1);
    EXPECT_EQ(g_LaserScanState.p, 1024);
    EXPECT_EQ(g_LaserScanDataFile, std::string(g_ProgramFolder) + "\\Scan.bin");
    // Each entry is 511 x k / 10 with the fraction dropped: k = 5 gives 255.5, stored as 255, and
    // k = 10 gives 511. The last entry repeats 511. This list has to hold kDacCalibrationEntries
    // numbers, because the loop takes its bound from that constant.
    const int dac[] = {0, 51, 102, 153, 204, 255, 306, 357, 408, 459, 511, 511};
    for (int k = 0; k < app::kDacCalibrationEntries; ++k) EXPECT_EQ(g_DacCalibration[k], dac[k]);
    EXPECT_EQ(g_PwmDacCalibration[1], 43);
    EXPECT_EQ(g_PwmDacCalibration[30], 1000);
    EXPECT_FLOAT_EQ(g_LaserPowerRatio, 1.0f);
    EXPECT_EQ(g_WindowTitle, "Morvex Controller");
    EXPECT_EQ(g_ScreenLayout.rects[2].left, 392);
    EXPECT_EQ(g_ScreenLayout.rects[2].bottom, 150);
    EXPECT_EQ(g_ScreenLayout.colours[12], 0x064496);
    EXPECT_EQ(g_ScreenLayout.options[1], 3);
    EXPECT_EQ(g_KeypadTerminalWords[0], -1);
}

}  // namespace
