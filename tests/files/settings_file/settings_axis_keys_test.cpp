// The axis definition keys: channels and polarity, steps and accelerations, kinds,
// backlash, jog keys, second motors, limit switches, velocities, brakes and corners.
#include <cmath>

#include <gtest/gtest.h>

#include "data/settings/settings_axes.h"
#include "settings_fixture.h"

namespace {

using settingstest::SettingsTest;

// The direction is inverted without an O or with O1; a bare O or O2 clears it. Channel P3 gives
// both the step and the direction mask as 1 << 3 = 8.
TEST_F(SettingsTest, AxisSpecDirectionPolarity) {
    struct Case {
        const char* line;
        int dirInvert;
    };
    const Case cases[] = {
        {"AXISSPEC=P3 R2000 A100", 1},
        {"AXISSPEC=P3 R2000 A100 O", 0},
        {"AXISSPEC=P3 R2000 A100 O1", 1},
        {"AXISSPEC=P3 R2000 A100 O2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each AXISSPEC takes the next free slot, so without a fresh start the second case would
        // land in slot 1 while the checks still looked at slot 0.
        StartWithBlock(false);
        // Read returns the lines the reader reported, so an empty result means the line was
        // accepted.
        EXPECT_TRUE(Read(std::string(c.line) + "\n").empty());
        EXPECT_EQ(Load(Block(), shm::AxisDirInvert, 0), c.dirInvert);
        EXPECT_EQ(Load(Block(), shm::AxisStepMask, 0), 8);
        EXPECT_EQ(Load(Block(), shm::AxisDirMask, 0), 8);
        EXPECT_EQ(Load(Block(), shm::AxisPresent, 0), 1);
        EXPECT_EQ(g_AxisStepChannel[0], 3);
        EXPECT_FLOAT_EQ(g_StepsPerUnit[0], 2000.0f);
    }
}

// Four axes fill slots 0 to 3, each trying another mix of letters; the axis count then follows the
// lines read.
TEST_F(SettingsTest, AxisSpecStepsAccelerationsKindAndBacklash) {
    Read("AXISSPEC=P0 R36000 A100 F50 T5\n"
         "AXISSPEC=P1 R2000 A150.7\n"
         "AXISSPEC=P2 R2000 A100 B0.01\n"
         "AXISSPEC=P4 R2000 A100 B-0.01 E\n");
    // T5 makes the axis rotary and per revolution: 36000 steps per turn / 360 is 100 steps per
    // degree. The rapid acceleration goes the other way, 100 x 360 = 36000, while the Set copy
    // keeps the 100 from the file.
    EXPECT_FLOAT_EQ(g_StepsPerUnit[0], 100.0f);
    EXPECT_EQ(g_AxisKinds[0], app::kAxisKindRotary);
    EXPECT_EQ(g_AxisUnitMode[0], app::kUnitModePerRevolution);
    EXPECT_FLOAT_EQ(g_AxisRapidAccel[0], 36000.0f);
    EXPECT_FLOAT_EQ(g_AxisRapidAccelSet[0], 100.0f);
    EXPECT_FLOAT_EQ(g_AxisFeedAccel[0], 50.0f);
    // The fraction of A150.7 is dropped, and without an F the feed acceleration takes the value of
    // A.
    for (const float accel : {g_AxisRapidAccel[1], g_AxisRapidAccelSet[1], g_AxisFeedAccel[1],
                              g_AxisFeedAccelSet[1]}) {
        EXPECT_FLOAT_EQ(accel, 150.0f);
    }
    // Backlash is kept in steps: 0.01 units x 2000 steps per unit is 20. Slot 3 gives B-0.01 and
    // also ends at 20, so the sign is dropped.
    EXPECT_EQ(Load(Block(), shm::BacklashSteps, 2), 20);
    EXPECT_EQ(Load(Block(), shm::BacklashConfigured, 2), 20);
    EXPECT_EQ(Load(Block(), shm::BacklashSteps, 3), 20);
    EXPECT_EQ(Load(Block(), shm::AxisStepActiveHigh, 3), 1);
    EXPECT_EQ(Load(Block(), shm::AxisCount), 4);
}

// Refused lines differ in what they cost. A missing A or a numbered S leaves the slot free, so the
// good P0 line still becomes slot 0, while a bad channel, a bad jog key or an overflowing R uses
// its slot up and leaves it marked absent.
TEST_F(SettingsTest, AxisSpecRefusals) {
    const auto reported = Read(
        "AXISVEL=R100\n"                   // before any axis: nothing stored
        "AXISSPEC=P1 R1000\n"              // no A: the slot stays free
        "AXISSPEC=P1 R1000 A100 S5\n"      // S with a number
        "AXISSPEC=P0 R1000 A100\n"         // slot 0
        "AXISSPEC=P7 R1000 A100\n"         // bad channel: slot 1 used up, absent
        "AXISSPEC=P2 R1000 A100 K13\n"    // bad jog key: slot 2 absent
        "AXISSPEC=P0 R1000000000000000000000000000000000000000000000 A100 B0\n");  // past a float: slot 3 absent
    for (const char* line : {"AXISVEL=R100", "AXISSPEC=P1 R1000", "AXISSPEC=P1 R1000 A100 S5",
                             "AXISSPEC=P7 R1000 A100", "AXISSPEC=P2 R1000 A100 K13",
                             "AXISSPEC=P0 R1000000000000000000000000000000000000000000000 A100 B0"}) {
        EXPECT_TRUE(Reported(reported, line)) << line;
    }
    // The default 99999, not 100, held to 75000 steps per second at 1000 steps per unit.
    EXPECT_FLOAT_EQ(g_AxisVelocity[0], 4500.0f);
    EXPECT_EQ(Load(Block(), shm::AxisPresent, 0), 1);
    EXPECT_EQ(Load(Block(), shm::AxisPresent, 1), 0);
    EXPECT_EQ(Load(Block(), shm::AxisStepMask, 1), 0);
    // A refused line is not rolled back: letters read before the failing one keep their effect, so
    // AxisPresent tells whether a slot is usable, not its step count.
    EXPECT_FLOAT_EQ(g_StepsPerUnit[1], 1000.0f);  // stored before the failing letter
    EXPECT_EQ(Load(Block(), shm::AxisPresent, 2), 0);
    EXPECT_EQ(Load(Block(), shm::AxisPresent, 3), 0);
    // R is far above the largest float, about 3.4e38, and must not leave an infinity behind in the
    // slot.
    EXPECT_TRUE(std::isfinite(g_StepsPerUnit[3]));
    // Slots 1 to 3 were used up but do not count.
    EXPECT_EQ(Load(Block(), shm::AxisCount), 1);
}

// Eight axes fill slots 0 to 7, so the ninth line is refused. The AXISVEL after it belongs to the
// refused axis and is reported too, instead of changing slot 7.
TEST_F(SettingsTest, NinthAxisSpecAndTheKeysAfterItAreReported) {
    std::string file;
    for (int axis = 0; axis < 9; ++axis) file += "AXISSPEC=P0 R1000 A100\n";
    file += "AXISVEL=R5\n";
    const auto reported = Read(file);
    // The whole list is compared, so it also proves that the eight earlier lines with the same
    // text were not reported.
    EXPECT_EQ(reported, (std::vector<std::string>{"AXISSPEC=P0 R1000 A100\n", "AXISVEL=R5\n"}));
    // 75000 steps per second x 60 / 1000 steps per unit is 4500 a minute, the cap of an axis
    // without its own AXISVEL.
    EXPECT_FLOAT_EQ(g_AxisVelocity[7], 4500.0f);  // not 5
    EXPECT_EQ(Load(Block(), shm::AxisCount), 8);
}

// An axis without K takes the key with its own slot number, as slots 0 and 3 do. K counts from 1
// and a minus sign reverses it, so K-2 gives slot 2 the key at index 1, taking it from slot 1.
TEST_F(SettingsTest, JogKeys) {
    Read("AXISSPEC=P0 R1000 A100\nAXISSPEC=P1 R1000 A100\nAXISSPEC=P2 R1000 A100 K-2\n"
         "AXISSPEC=P3 R1000 A100\nAXISSPEC=P4 R1000 A100\n");
    EXPECT_EQ(g_JogKeyAxis[0], 0);
    EXPECT_EQ(g_JogKeyAxis[1], 2);
    EXPECT_EQ(g_JogKeyReverse[1], 1);
    EXPECT_EQ(g_JogKeyAxis[2], -1);  // slot 2 took key 2 instead of its own
    EXPECT_EQ(g_JogKeyAxis[3], 3);
    // The fifth axis gets no key by default.
    EXPECT_EQ(g_JogKeyAxis[4], -1);
}

// Each ALTAXISSPEC adds a motor to the AXISSPEC before it. P0 gives motor 1 the mask 1 << 0 = 1
// and P2 gives motor 2 the mask 1 << 2 = 4. The motors keep their own polarity: the bare O clears
// the inversion for motor 2 only.
TEST_F(SettingsTest, SecondMotor) {
    const auto reported = Read(
        "AXISSPEC=P0 R1000 A100\nALTAXISSPEC=P2 O E\n"
        "AXISSPEC=P1 R1000 A100\nALTAXISSPEC=P3 L0\n"
        "AXISSPEC=P4 R1000 A100\nALTAXISSPEC=P5 R1\n");
    EXPECT_EQ(reported, std::vector<std::string>{"ALTAXISSPEC=P5 R1\n"});
    EXPECT_EQ(Load(Block(), shm::AxisDualMotor, 0), 1);
    EXPECT_EQ(Load(Block(), shm::Motor1StepMask, 0), 0x01);
    EXPECT_EQ(Load(Block(), shm::Motor2StepMask, 0), 0x04);
    EXPECT_EQ(Load(Block(), shm::Motor2DirMask, 0), 0x04);
    EXPECT_EQ(Load(Block(), shm::Motor1DirInvert, 0), 1);
    EXPECT_EQ(Load(Block(), shm::Motor2DirInvert, 0), 0);
    EXPECT_EQ(Load(Block(), shm::Motor2StepActiveHigh, 0), 1);
    EXPECT_EQ(Load(Block(), shm::AxisSeparateLimits, 0), 1);
    // L0 turns the separate limit switches off; without an L, as on slot 0, they stay on.
    EXPECT_EQ(Load(Block(), shm::AxisSeparateLimits, 1), 0);
    EXPECT_EQ(g_AxisSecondChannel[1], 3);
    // R is refused on this key, and the refused line leaves the axis with a single motor.
    EXPECT_EQ(Load(Block(), shm::AxisDualMotor, 2), 0);
}

// A single input gives its plain bit, 1 << 3 = 8, and leaves the copies alone. Two inputs are
// joined and shifted by eight bits per port: (8 | 16) << 8 = 6144, which also goes to the base and
// both motors. In the last case port 1 and A3 are remembered from the first line, so B0 completes
// the pair.
TEST_F(SettingsTest, LimitSwitchMasks) {
    struct Case {
        const char* lines;
        int32_t mask;
        int32_t copies;  // base and both motors
    };
    const Case cases[] = {
        {"AXISLO=P1 A3\n", 8, 0},
        {"AXISLO=P1 A3 B4\n", 6144, 6144},
        {"AXISLO=P1 A3 B4\nAXISLO=A2\n", 4, 6144},
        {"AXISLO=P1 A3\nAXISLO=B0\n", (8 | 1) << 8, (8 | 1) << 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        StartWithBlock(false);
        EXPECT_TRUE(Read(std::string("AXISSPEC=P0 R1000 A100\n") + c.lines).empty());
        EXPECT_EQ(Load(Block(), shm::LowLimitMask, 0), c.mask);
        EXPECT_EQ(Load(Block(), shm::LowLimitMaskBase, 0), c.copies);
        EXPECT_EQ(Load(Block(), shm::Motor1LowLimitMask, 0), c.copies);
        EXPECT_EQ(Load(Block(), shm::Motor2LowLimitMask, 0), c.copies);
    }
}

// Refused lines change nothing: the high mask stays 1 << 2 = 4 from A2 after both P4 and A40. A
// bare O means active high here, the same as O1, unlike the direction polarity in AXISSPEC.
TEST_F(SettingsTest, LimitLevelsDebounceAndRefusals) {
    const auto reported = Read(
        "AXISSPEC=P0 R1000 A100\n"
        "AXISLO=A1 O1 D5\n"
        "AXISHI=A2 O\n"
        "AXISHI=P4 A3\n"
        "AXISHI=A40\n"
        "ALTAXISLO=P2 A1 B0 O1 D3\n"
        "EXALTAXISHI=C1 P3 A0 B1 O\n"
        "EXALTAXISLO=C11 P0 A1\n");
    EXPECT_EQ(reported, (std::vector<std::string>{"AXISHI=P4 A3\n", "AXISHI=A40\n",
                                                  "EXALTAXISLO=C11 P0 A1\n"}));
    EXPECT_EQ(Load(Block(), shm::LowLimitActiveHigh, 0), 1);
    EXPECT_EQ(Load(Block(), shm::HighLimitActiveHigh, 0), 1);
    EXPECT_EQ(Load(Block(), shm::HighLimitMask, 0), 4);
    // Inputs 1 and 0 on port 2: (2 | 1) << 16 = 0x30000. The Default word receives the same value.
    EXPECT_EQ(Load(Block(), shm::Motor2LowLimitMask, 0), 0x30000);
    EXPECT_EQ(Load(Block(), shm::Motor2LowLimitDefault, 0), 0x30000);
    EXPECT_EQ(Load(Block(), shm::Motor2LowActiveHighDefault, 0), 1);
    // The last D read wins: 5 from AXISLO is replaced by 3 from ALTAXISLO, and the later
    // EXALTAXISHI without a D leaves it.
    EXPECT_EQ(Load(Block(), shm::LimitDebounce, 0), 3);
    // C counts from 1, so C1 fills entry 0. Inputs 0 and 1 on port 3 give (1 | 2) << 24 =
    // 0x3000000.
    EXPECT_EQ(Load(Block(), shm::Motor2HighLimitAlt, 0, 0), 0x3000000);
    EXPECT_EQ(Load(Block(), shm::Motor2HighActiveHighAlt, 0, 0), 1);
}

// Both ends of an axis share one debounce word, and AXISHI writes it even without a D. In a
// settings file the D therefore has to be on the later of the two lines.
TEST_F(SettingsTest, AxisHiWithoutDebounceClearsWhatAxisLoSet) {
    Read("AXISSPEC=P0 R1000 A100\nAXISLO=A1 D5\nAXISHI=A2\n");
    EXPECT_EQ(Load(Block(), shm::LimitDebounce, 0), 0);
}

// Each key applies to the latest AXISSPEC, so the first three lines after it set slot 0 and the
// rest set slot 1. The refused brake output C200 leaves slot 1 without a brake.
TEST_F(SettingsTest, VelocitiesCornersAndBrakes) {
    const auto reported = Read(
        "AXISSPEC=P0 R1000 A100\n"
        "AXISVEL=R300 F100 S5 A0.5 C60\n"
        "AXISMODE=A0.5 S0.7 V3\n"
        "AXISBRAKE=C5 D0.5\n"
        "AXISSPEC=P1 R1000 A100\n"
        "AXISVEL=C0.6 M7 H9\n"
        "AXISBRAKE=C200\n");
    EXPECT_EQ(reported, std::vector<std::string>{"AXISBRAKE=C200\n"});
    EXPECT_FLOAT_EQ(g_AxisVelocity[0], 300.0f);
    EXPECT_FLOAT_EQ(g_AxisDefaultFeed[0], 100.0f);
    // S sets the low speed. M and H are not given here, so the medium speed falls back to F, 100,
    // and the high speed to R, 300.
    EXPECT_FLOAT_EQ(g_AxisSpeedLow[0], 5.0f);
    EXPECT_FLOAT_EQ(g_AxisSpeedMedium[0], 100.0f);
    EXPECT_FLOAT_EQ(g_AxisSpeedHigh[0], 300.0f);
    EXPECT_FLOAT_EQ(g_AxisAccelScale[0], 0.5f);
    // C is per minute and is stored in steps per second: 60 / 60 x 1000 = 1000.
    EXPECT_EQ(g_AxisJumpSpeed[0], 1000);
    EXPECT_FLOAT_EQ(g_CornerFactor[0], 0.7f);
    EXPECT_FLOAT_EQ(g_CornerFactorBase[0], 0.7f);
    EXPECT_EQ(g_AxisCornerSpeed[0], 5);
    EXPECT_EQ(g_AxisBrakeOutput[0], 5);
    EXPECT_FLOAT_EQ(g_AxisBrakeDelay[0], 0.5f);
    EXPECT_EQ(g_AxisHasBrake[0], 1);
    EXPECT_EQ(g_AnyAxisBrake, 1);
    // C0.6 works out at 0.6 / 60 x 1000 = 10 steps per second, but 20 is what is stored.
    EXPECT_EQ(g_AxisJumpSpeed[1], 20);
    EXPECT_FLOAT_EQ(g_AxisSpeedMedium[1], 7.0f);
    EXPECT_FLOAT_EQ(g_AxisSpeedHigh[1], 9.0f);
    EXPECT_EQ(g_AxisHasBrake[1], 0);
}

// The second AXISADJ line names neither an axis nor a speed, and the values from the first line
// survive it.
TEST_F(SettingsTest, HeightAdjustAxis) {
    EXPECT_TRUE(Read("AXISSPEC=P0 R1000 A100\nAXISSPEC=P1 R1000 A100\nAXISSPEC=P2 R1000 A100\n"
                     "AXISADJ=A2 V60 U3 D70 S0\n"
                     "AXISADJ=S-5555555511\n")  // the lowest int has no input before it
                    .empty());
    EXPECT_EQ(g_HeightAdjust.axis, 2);
    // Inputs count from 1 in the file and from 0 here, so U3 is input 2. D70 is out of range and
    // S0 has no input before it; both become -1, no input, without the line being reported.
    EXPECT_EQ(g_HeightAdjust.upInput, 2);
    EXPECT_EQ(g_HeightAdjust.downInput, -1);
    EXPECT_EQ(g_HeightAdjust.selectInput, -1);
    EXPECT_EQ(g_HeightAdjust.enable, 1);
    EXPECT_EQ(Load(Block(), shm::HeightHold), 1);
    EXPECT_EQ(Load(Block(), shm::HeightAxis), 2);
    // 1 MHz over 60 / 60 x 1000 steps per second.
    EXPECT_EQ(Load(Block(), shm::HeightSpeedDivisor), 1000);
}

}  // namespace
