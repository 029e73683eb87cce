// Units of the settings file: the inch defaults rescaled when "UNIT=" names another
// unit, and one machine written in inches and in millimetres read as the same machine.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "data/settings/scan_file_settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_tools.h"
#include "data/settings/unit_scaling.h"
#include "data/settings/units.h"
#include "import/bitmap_engrave.h"
#include "motion/compensation_maps.h"
#include "motion/soft_limits.h"
#include "settings_fixture.h"

namespace {

using settingstest::SettingsTest;

// The tests check that lengths, feeds and accelerations follow the unit of the settings file. The
// main one reads an inch file and its millimetre twin and compares a table of settings, each with
// the factor expected between the two. The others call the rescaling code more directly, first on
// the defaults, then on the laser scan's whole numbers and the engraver's settings. All of them
// work on globals, so an earlier value has to be copied before the next read or rescale replaces
// it. This is the number of millimetres in an inch.
constexpr float kMm = 25.4f;

// Returns the whole text of one twin, chosen by its folder name. The path begins at the source
// directory set by the build, so the test data must be there when the tests run.
std::string Fixture(const char* name) {
    std::ifstream in(std::string(MORVEX_SOURCE_DIR) + "/tests/testdata/settings_units/" + name +
                     "/MORVEX.INI");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A setting and the factor from its inch value to its millimetre value.
struct Scaled {
    const char* name;
    // Points at the live setting, so one table serves both reads and shows whichever file was read
    // last.
    const float* value;
    float factor;
};

// Builds the table for the twin test. A length or feed grows by 25.4 in millimetres, a count per
// length shrinks by it, and a value held in one unit for both files has the factor 1.
std::vector<Scaled> ComparedSettings() {
    std::vector<Scaled> rows;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        const bool rotary = axis == 3;  // given per degree in both files
        const float length = rotary ? 1.0f : kMm;
        // Steps per unit go the other way from lengths: 2540 steps per inch are 100 steps per
        // millimetre.
        rows.push_back({"steps per unit", &g_StepsPerUnit[axis], 1.0f / length});
        rows.push_back({"rapid accel", &g_AxisRapidAccel[axis], length});
        rows.push_back({"rapid accel set", &g_AxisRapidAccelSet[axis], length});
        rows.push_back({"feed accel", &g_AxisFeedAccel[axis], length});
        rows.push_back({"feed accel set", &g_AxisFeedAccelSet[axis], length});
        rows.push_back({"speed low", &g_AxisSpeedLow[axis], length});
        rows.push_back({"speed medium", &g_AxisSpeedMedium[axis], length});
        rows.push_back({"speed high", &g_AxisSpeedHigh[axis], length});
        // The stored feeds are rescaled alike on all the axes, so the rotary axis gets the length
        // factor here too.
        rows.push_back({"stored rapid", &g_StoredAxisFeed[motion::kFeedRapid][axis], kMm});
        rows.push_back({"stored feed", &g_StoredAxisFeed[motion::kFeedNormal][axis], kMm});
        rows.push_back({"home coordinate", &g_HomeCoordinates[axis], length});
    }
    // Just the first four axes are compared, because ConvertUnits leaves the default velocity
    // alone: an axis the files do not set would hold 99999 in both and fail the length factor.
    for (int axis = 0; axis < 4; ++axis) {
        const float length = axis == 3 ? 1.0f : kMm;
        rows.push_back({"velocity", &g_AxisVelocity[axis], length});
        rows.push_back({"default feed", &g_AxisDefaultFeed[axis], length});
        rows.push_back({"laser velocity", &g_AxisLaserVelocity[axis], length});
    }
    // Table extents are held in inches whatever the file's unit, so the twins must give equal
    // numbers. The table margin below follows the same rule.
    for (int i = 0; i < 4; ++i) rows.push_back({"table extent", &g_TableExtents[i], 1.0f});
    const HomePhase& z = g_HomePhases[0];
    const HomePhase& a = g_HomePhases[1];
    // In phase 2 the target and F belong to the rotary W axis and stay the same, but its T is
    // still a length and is scaled.
    const Scaled more[] = {
        {"table margin", &g_TableMargin, 1.0f},
        {"phase 1 Z", &z.target[2], kMm},
        {"phase 1 F", &z.f, kMm},
        {"phase 1 T", &z.t, kMm},
        {"phase 1 L", &z.l, kMm},
        {"phase 1 R", &z.r, kMm},
        {"phase 2 W", &a.target[3], 1.0f},
        {"phase 2 F", &a.f, 1.0f},
        {"phase 2 T", &a.t, kMm},
        {"phase 8 F", &g_HomePhases[7].f, kMm},
        {"curve F", &g_CurveFeedLimits.f, kMm},
        {"curve S", &g_CurveFeedLimits.s, kMm},
        {"curve L", &g_CurveFeedLimits.l, kMm},
        {"curve M", &g_CurveFeedLimits.m, kMm},
        {"arc tolerance", &g_ArcSettings[0], kMm},
        {"arc minimum", &g_ArcSettings[1], kMm},
        {"arc segment", &g_ArcSegmentLength, kMm},
        {"jog travel", &g_MaxJogTravel, kMm},
        {"look-ahead length", &g_LookAheadMaxLength, kMm},
        {"cycle retract", &g_CycleRetract, kMm},
        {"cycle peck", &g_CyclePeck, kMm},
        {"tilt step", &g_TiltStepLength, kMm},
        {"saw height", &g_SawSafeHeight, kMm},
        {"knife Z", &g_KnifeSettings.z, kMm},
        {"tool sense F", &g_ToolSenseSettings.f, kMm},
        {"map split", &g_AxisMap.splitLength, kMm},
        {"map end", &g_AxisMap.end[0], kMm},
        {"cutter E", &g_CutCompOptions.e, kMm},
        {"soft low Z", &g_SoftLimitLow[2], kMm},
        {"soft high X", &g_SoftLimitHigh[0], kMm},
        {"soft high Y", &g_SoftLimitHigh[1], kMm},
        {"probe retract", &g_ProbeSettings.r, kMm},
        {"frame scan feed", &g_FrameScanSettings.feedXY, kMm},
        {"frame scan slice", &g_FrameScanSettings.sliceZ, kMm},
        {"frame centre Z increment", &g_FrameScanFileSettings.centerZIncrement, kMm},
        {"frame second zone unused", &g_FrameScanFileSettings.centerIncrement[1], 1.0f},
        {"outline scan feed", &g_OutlineScanSettings.feed, kMm},
        {"digitize increment", &g_AutoDigitizeSettings.incrementI, kMm},
        {"laser scan end", &g_LaserScanState.i, kMm},
    };
    rows.insert(rows.end(), std::begin(more), std::end(more));
    return rows;
}

TEST_F(SettingsTest, MillimetreFileIsTheSameMachineAsItsInchTwin) {
    EXPECT_TRUE(Read(Fixture("inch")).empty());
    const std::vector<Scaled> rows = ComparedSettings();
    std::vector<float> inch;
    // The values are copied out now, because the second StartWithBlock and Read overwrite the
    // globals that the rows point to.
    for (const Scaled& row : rows) inch.push_back(*row.value);
    // Backlash is held in motor steps, which do not depend on the file's unit. It is saved here
    // because the next StartWithBlock replaces the block.
    const int32_t backlash = Load(Block(), shm::BacklashSteps, 0);

    StartWithBlock(false);
    EXPECT_TRUE(Read(Fixture("mm")).empty());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float expected = inch[i] * rows[i].factor;
        // The allowance is relative, with a small fixed part so that an expected value of 0 still
        // has some room. An expected 2540 may differ by about 0.0254.
        EXPECT_NEAR(*rows[i].value, expected, std::fabs(expected) * 1e-5f + 1e-6f)
            << rows[i].name << " (row " << i << ")";
    }
    EXPECT_EQ(Load(Block(), shm::BacklashSteps, 0), backlash);
    EXPECT_FLOAT_EQ(Load(Block(), shm::UnitsPerMetre), 1000.0f);
    EXPECT_EQ(g_MachineUnit, app::kUnitMillimetre);
}

TEST_F(SettingsTest, StepsPerUnitNotGivenIsTheInchDefaultConverted) {
    // A rate given in the file is already per millimetre and stays 100. Channel 1 is not named, so
    // its inch default is divided by 25.4, giving about 29.7.
    Read("UNIT=MM\nAXISSPEC=P0 R100 A100\n");
    EXPECT_FLOAT_EQ(g_StepsPerUnit[0], 100.0f);
    EXPECT_FLOAT_EQ(g_StepsPerUnit[1], 754.53f / 25.4f);
}

TEST_F(SettingsTest, ConvertUnitsRescalesTheDefaults) {
    ConvertUnits(app::kUnitInch);
    // 7 is no known unit and, like a change to inches, leaves the inch defaults as they are.
    ConvertUnits(7);
    EXPECT_FLOAT_EQ(g_StepsPerUnit[0], 754.53f);
    EXPECT_FLOAT_EQ(Load(Block(), shm::UnitsPerMetre), 39.37008f);
    // Cleared first, so that the 1 found afterwards must come from ConvertUnits.
    g_RapidLock = 0;
    ConvertUnits(app::kUnitCentimetre);
    EXPECT_EQ(g_RapidLock, 1);
    EXPECT_FLOAT_EQ(Load(Block(), shm::UnitsPerMetre), 100.0f);
    EXPECT_EQ(Load(Block(), shm::AxisCount), 4);  // eight only while the feeds are set
    EXPECT_FLOAT_EQ(g_StepsPerUnit[6], 754.53f / 2.54f);
    // 200 inches x 2.54 = 508; the normal feed below is 50 x 2.54 = 127.
    EXPECT_FLOAT_EQ(g_AxisRapidAccel[6], 508.0f);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedRapid][1], 508.0f);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedNormal][7], 127.0f);
    EXPECT_FLOAT_EQ(g_AxisVelocity[0], 99999.0f);  // not among the defaults rescaled
    EXPECT_EQ(g_LaserScanState.a, 19);  // 50 points per inch, whole points per centimetre
    EXPECT_EQ(g_LaserScanState.s, 50);
}

// The laser scan's whole numbers rescaled with the held settings: those whose exact
// conversion is whole keep it, as the user data files do.
TEST_F(SettingsTest, LaserScanWholeNumbersKeepEveryUnitWhenRescaled) {
    struct Case {
        int from, to;
        int feed, perLength;        // S and A before
        int feedAfter, perLengthAfter;
    } cases[] = {
        {app::kUnitMillimetre, app::kUnitInch, 254, 254, 10, 6451},
        {app::kUnitInch, app::kUnitMillimetre, 10, 254, 254, 10},
        {app::kUnitMillimetre, app::kUnitCentimetre, 127, 1, 12, 10},
        {app::kUnitCentimetre, app::kUnitInch, 127, 10, 50, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        g_LaserScanState.s = c.feed;
        g_LaserScanState.a = c.perLength;
        // The factor is passed in directly, so this test needs no settings file.
        app::ScaleLaserScanSettings(UnitFactor(c.from, c.to));
        EXPECT_EQ(g_LaserScanState.s, c.feedAfter);
        EXPECT_EQ(g_LaserScanState.a, c.perLengthAfter);
    }
}


// Millimetres to inches: the engraver's minimum run-up and rotary radius are divided by
// 25.4, its two speeds too and truncated; run-ups are steps and stay.
TEST_F(SettingsTest, RasterSettingsFollowTheUnits) {
    CBitmapEngrave& e = g_BitmapEngrave;
    e.SetMinRunUp(2.54f);
    e.SetRotaryRadius(50.8f);
    // The run-ups are 40 and 80 steps, and the speeds that go with them are 1000 and 3000.
    e.SetRunUp(app::kRunUpBySpeed, 0, 40, 80, 1000, 3000);
    app::ScaleBitmapAndCutterSettings(UnitFactor(app::kUnitMillimetre, app::kUnitInch));
    EXPECT_FLOAT_EQ(e.GetMinRunUp(), 0.1f);
    EXPECT_FLOAT_EQ(e.rotaryRadius, 2.0f);
    EXPECT_EQ(e.lowSpeed, 39);   // 39.37
    EXPECT_EQ(e.highSpeed, 118);  // 118.11
    EXPECT_EQ(e.lowRunUp, 40);
    EXPECT_EQ(e.highRunUp, 80);
    // The engraver is a global, so it is reset here to keep these values from reaching later
    // tests.
    ResetBitmapEngrave();
}

}  // namespace
