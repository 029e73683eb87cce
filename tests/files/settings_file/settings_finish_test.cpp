// The steps after the settings file's last line: the axis count, demo and laser checks,
// the step pulse, velocities held to the step rate limit, and the axis kind check.
#include <gtest/gtest.h>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_motion.h"
#include "settings_fixture.h"

namespace {

using settingstest::SettingsTest;

// The tests put flags into the shared block, read a short settings text through the fixture, and
// check what the finishing steps left in the globals, the block and the notices. The flags have to
// be stored before Read, because those steps run inside it. Two cases share this text, whose axes
// have 2000, 2000 and 1000 steps per unit and velocities of 600, 3000 and 100 units per minute.
constexpr char kThreeAxes[] =
    "AXISSPEC=P0 R2000 A100\nAXISVEL=R600\n"
    "AXISSPEC=P1 R2000 A100\nAXISVEL=R3000\n"
    "AXISSPEC=P2 R1000 A100\nAXISVEL=R100\n";

TEST_F(SettingsTest, VelocitiesAreHeldToTheStepRateLimit) {
    Read(std::string("MAXSTEPV=50000\n") + kThreeAxes);
    // 3000 units per minute at 2000 steps per unit is 100,000 steps per second.
    EXPECT_EQ(notices_, std::vector<std::string>{"Maximum velocity decreased for Y"});
    EXPECT_FLOAT_EQ(g_AxisVelocity[0], 600.0f);
    // Y is held to 50000 x 60 / 2000 = 1500, while X needs 600 x 2000 / 60 = 20,000 steps per
    // second and keeps its 600.
    EXPECT_FLOAT_EQ(g_AxisVelocity[1], 1500.0f);
    EXPECT_EQ(g_MaxStepRateLaser, 50000);
    // Z's laser velocity follows from the step rate limit, 50000 x 60 / 1000 = 3000, and not from
    // its AXISVEL of 100.
    EXPECT_FLOAT_EQ(g_AxisLaserVelocity[2], 3000.0f);
    EXPECT_EQ(Load(Block(), shm::AxisCount), 3);
    EXPECT_STREQ(g_AxisLetters, "XYZ");
    // The rapid step rates from the rapid accelerations: 100 x 2000 / 60.
    EXPECT_EQ(g_AxisAccel[0], 3333);
}

TEST_F(SettingsTest, DemoModeGivesEveryAxis1000Point5Steps) {
    StartWithBlock(true);
    Read(kThreeAxes);
    for (int axis = 0; axis < 3; ++axis) EXPECT_FLOAT_EQ(g_StepsPerUnit[axis], 1000.5f);
    // The file names channels 0 to 2, so channel 3 still holds the inch default.
    EXPECT_FLOAT_EQ(g_StepsPerUnit[3], 754.53f);
}

TEST_F(SettingsTest, SixthChannelSwitchesTheVectorLaserOff) {
    Store(Block(), shm::VectorLaserEnabled, 1);
    // Channels count from 0, so P5 is the sixth.
    Read("AXISSPEC=P0 R1000 A100\nAXISSPEC=P5 R1000 A100\n");
    EXPECT_EQ(Load(Block(), shm::VectorLaserEnabled), 0);
    EXPECT_EQ(notices_.front(), "6th Axis is Enabled/Laser is Disabled");
}

TEST_F(SettingsTest, OneAxisClearsTheScanner) {
    Store(Block(), shm::ScannerPresent, 1);
    Read("AXISSPEC=P0 R1000 A100\n");
    EXPECT_EQ(Load(Block(), shm::ScannerPresent), 0);
    EXPECT_EQ(notices_.front(), "At Least Two Axis Required/Digitizing Disabled");
}

TEST_F(SettingsTest, AxisOfKindZeroIsDisabledButStillCounted) {
    Read("AXISSPEC=P0 R1000 A100\nAXISSPEC=P1 R1000 A100 T0\n");
    EXPECT_EQ(Load(Block(), shm::AxisPresent, 1), 0);
    EXPECT_EQ(Load(Block(), shm::AxisCount), 2);
}

TEST_F(SettingsTest, KnifeAxisBecomesRotaryWithItsCardWords) {
    Read("AXISSPEC=P0 R1000 A100\nAXISSPEC=P1 R1000 A100\nAXISSPEC=P2 R1000 A100\n"
         "AXISSPEC=P3 R10 A100\nAXISVEL=R600\nKNIFEMODE=N3\n");
    EXPECT_EQ(g_AxisKinds[3], app::kAxisKindRotary);
    EXPECT_EQ(Load(Block(), shm::KnifeAxis), 3);
    // 10 steps per degree x 360 = 3600.
    EXPECT_EQ(Load(Block(), shm::KnifeStepsPerTurn), 3600);
    // 1 MHz over 600 / 60 x 10 = 100 steps per second.
    EXPECT_EQ(Load(Block(), shm::KnifeSpeedDivisor), 10000);
    EXPECT_EQ(Load(Block(), shm::HeightHold), 1);
}

TEST_F(SettingsTest, KnifeStepsPerTurnPastTheCardWordStayAtItsBound) {
    struct Case {
        const char* rate;
        int32_t perTurn;
    };
    // 5965232 x 360 = 2147483520 still fits in 32 bits and is kept exactly; the two larger rates
    // pass INT32_MAX and are held there.
    for (const Case& c : {Case{"R5965232", 2147483520}, Case{"R8888888200", INT32_MAX},
                          Case{"R99999999999999999999", INT32_MAX}}) {
        StartWithBlock(false);
        Read(std::string("AXISSPEC=P0 ") + c.rate + " A100\nKNIFEMODE=N0\n");
        EXPECT_EQ(Load(Block(), shm::KnifeAxis), 0) << c.rate;
        EXPECT_EQ(Load(Block(), shm::KnifeStepsPerTurn), c.perTurn) << c.rate;
    }
}

TEST_F(SettingsTest, KnifeAxisBeyondTheAxisCountIsLeftAlone) {
    Read("AXISSPEC=P0 R1000 A100\nKNIFEMODE=N3\n");
    EXPECT_EQ(Load(Block(), shm::KnifeAxis), -1);
}

TEST_F(SettingsTest, FrequencyCountersGiveWayToTheCardsConverter) {
    Store(Block(), shm::AdInputEnabled, 1);
    Store(Block(), shm::FreqCountersEnabled, 1);
    // An empty file still runs the finishing steps.
    Read("");
    EXPECT_EQ(Load(Block(), shm::FreqCountersEnabled), 0);
}

}  // namespace
