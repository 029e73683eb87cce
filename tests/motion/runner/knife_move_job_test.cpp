// Tangential knife cuts through the runner onto the engine: the knife C (10 steps a
// degree) kept along the XY path, Z its lift, every value worked out by hand.
#include <cstdio>
#include <string>
#include <vector>

#include "app/settings/settings_motion.h"
#include "app/settings/settings_tools.h"
#include "app/settings/settings_workmodes.h"
#include "motion/knife_move.h"
#include "offset_job_fixture.h"

namespace runnertest {
namespace {

constexpr int kUp = 5000;     // Z 5, in steps
constexpr int kDown = -1000;  // Z -1

class KnifeJobTest : public OffsetJobTest {
protected:
    void SetUp() override {
        OffsetJobTest::SetUp();
        if (HasFatalFailure()) return;
        ResetToolSettings();
        ResetWorkModeSettings();
        std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%-8s", "XYZC");
        KnifeSettings& knife = g_KnifeSettings;
        knife.configured = 1;
        knife.n = kRotarySlot;
        knife.v = 2;
        knife.a = 30.0f;
        knife.z = 5.0f;
        knife.p = -1.0f;
        Store(g_SharedMemory, shm::KnifeAxis, kRotarySlot);
        Store(g_SharedMemory, shm::KnifeStepsPerTurn, 3600);
    }
    void TearDown() override {
        ResetToolSettings();
        OffsetJobTest::TearDown();
    }
};

TEST_F(KnifeJobTest, SharpCornerLiftsTurnsTheShortWayAndPlunges) {
    WriteFile("MAIN.TAP", "L30\nG1 X0 Y10 F600\nG1 X10 Y10\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    // Up, C to 90, down, cut along +Y; up, C back -90 to 0, down, cut along +X.
    EXPECT_EQ(Moves(), (std::vector<TraceStep>{
                           Feed(0, 0, kUp, 0), Feed(0, 0, kUp, 900), Feed(0, 0, kDown, 900),
                           Feed(0, 10000, kDown, 900), Feed(0, 10000, kUp, 900), Feed(0, 10000, kUp, 0),
                           Feed(0, 10000, kDown, 0), Feed(10000, 10000, kDown, 0)}));
    EXPECT_EQ(CardSteps(), (Steps{10000, 10000, kDown, 0}));
    EXPECT_EQ(g_KnifeSettings.state, 0);
    EXPECT_FLOAT_EQ(g_KnifeSettings.stateValue, 0.0f);
}

TEST_F(KnifeJobTest, TheSettlingPlannerVariantDwellsAfterEachPlunge) {
    const int savedVariant = g_PlannerVariant;
    g_PlannerVariant = 1;
    WriteFile("MAIN.TAP", "L30\nG1 X0 Y10 F600\nG1 X10 Y10\nG0 X0\n");
    const int error = Run("MAIN.TAP");
    g_PlannerVariant = savedVariant;
    ASSERT_EQ(error, 0);
    // A settle after each of the two plunges, none after the lifts; then the job's end.
    const std::vector<double> expected = {0.1, 0.1, 0.1, 0.3, 0.06};
    const std::vector<double> dwells = DwellSeconds();
    ASSERT_EQ(dwells.size(), expected.size());
    for (std::size_t i = 0; i < dwells.size(); ++i) EXPECT_NEAR(dwells[i], expected[i], 0.002) << i;
    EXPECT_EQ(CardSteps(), (Steps{0, 10000, kUp, 0}));
}

TEST_F(KnifeJobTest, TurnOfExactlyTheLargestIsTakenInTheCut) {
    g_KnifeSettings.a = 45.0f;
    WriteFile("MAIN.TAP", "L30\nG1 X10 Y10 F600\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    // No lift: C turns to 45 while X and Y cut.
    EXPECT_EQ(Moves(), (std::vector<TraceStep>{Feed(10000, 10000, 0, 450)}));
}

TEST_F(KnifeJobTest, TurnPastAFullTurnIsStoredWithinOneTurn) {
    g_KnifeSettings.a = 90.0f;
    // From 315 the knife turns +90 to 405, kept as 45 with one turn counted back; the
    // record's wrap takes a turn of steps off the engine's count: 3150 + 900 - 3600.
    WriteFile("MAIN.TAP", "G0 C315\nL30\nG1 X10 Y10 F600\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    EXPECT_EQ(CardSteps(), (Steps{10000, 10000, 0, 450}));
    EXPECT_FLOAT_EQ(g_AxisPosition[kRotarySlot], 45.0f);
    EXPECT_FLOAT_EQ(g_KnifeSettings.stateValue, 45.0f);
    EXPECT_EQ(g_KnifeTurns, -1);
    EXPECT_EQ(g_KnifeWrap, 0);
}

TEST_F(KnifeJobTest, UnwindOnTheNextLiftTurnsBackAndResetsTheCount) {
    g_KnifeSettings.a = 90.0f;
    g_KnifeSettings.u = 1;
    // 315 to 45 through 360, then a corner to -Y (270): the lift unwinds -1 turn first.
    WriteFile("MAIN.TAP", "G0 C315\nL30\nG1 X10 Y10 F600\nG1 X10 Y0\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    // The trace adds the records' steps: the unwind's -3600 shows, the count reset does not.
    EXPECT_EQ(Moves(), (std::vector<TraceStep>{
                           Rapid(0, 0, 0, 3150), Feed(10000, 10000, 0, 4050), Feed(10000, 10000, kUp, 4050),
                           Feed(10000, 10000, kUp, 450), Feed(10000, 10000, kUp, -900),
                           Feed(10000, 10000, kDown, -900), Feed(10000, 0, kDown, -900)}));
    // The count reset to 450 after the unwind; 45 to 270 the short way is -135 through 0,
    // which adds a turn of steps back: 450 - 1350 + 3600.
    EXPECT_EQ(CardSteps(), (Steps{10000, 0, kDown, 2700}));
    EXPECT_FLOAT_EQ(g_AxisPosition[kRotarySlot], 270.0f);
    EXPECT_EQ(g_KnifeTurns, 1);
}

TEST_F(KnifeJobTest, BlendLengthTurnsOverTheStartOfTheCut) {
    g_KnifeSettings.a = 90.0f;
    g_KnifeSettings.l = 2.0f;
    WriteFile("MAIN.TAP", "L30\nG1 X0 Y10 F600\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    EXPECT_EQ(Moves(), (std::vector<TraceStep>{Feed(0, 2000, 0, 900), Feed(0, 10000, 0, 900)}));
}

TEST_F(KnifeJobTest, FollowingModeLeavesTheTurnInTheCutToTheEngine) {
    g_KnifeSettings.t = 1;
    g_KnifeSettings.a = 60.0f;
    Store(g_SharedMemory, shm::KnifeSpeedDivisor, std::uint16_t{100});
    WriteFile("MAIN.TAP", "L30\nG1 X0 Y10 F600\nG1 X10 Y20\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    // The turn in the air is a move of C; the 45 degrees in the last cut are not.
    EXPECT_EQ(Moves(), (std::vector<TraceStep>{Feed(0, 0, kUp, 0), Feed(0, 0, kUp, 900), Feed(0, 0, kDown, 900),
                                               Feed(0, 10000, kDown, 900), Feed(10000, 20000, kDown, 900)}));
    std::vector<int> targets;
    for (const e2etest::CapturedRecord& record : started_) {
        if (Load(record.bytes.data(), rec::KnifeActive) != 0) targets.push_back(Load(record.bytes.data(), rec::KnifeTarget));
    }
    EXPECT_EQ(targets, (std::vector<int>{900, 450}));
    // The engine stepped C to the target on its own.
    EXPECT_EQ(CardSteps(), (Steps{10000, 20000, kDown, 450}));
}

TEST_F(KnifeJobTest, L31RaisesTheKnifeAndEndsFollowing) {
    WriteFile("MAIN.TAP", "L30\nG1 X0 Y10 F600\nL31\nG1 X10 Y10\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    // Up after the cut; the last G1 is a plain move with the knife where it was.
    EXPECT_EQ(CardSteps(), (Steps{10000, 10000, kUp, 900}));
    EXPECT_EQ(g_KnifeActive, 0);
    EXPECT_EQ(g_KnifeSettings.state, -1);
}

TEST_F(KnifeJobTest, BladeOffsetModeIsRefusedUntilBuilt) {
    WriteFile("MAIN.TAP", "L30 B2\nG1 X0 Y10 F600\n");
    EXPECT_EQ(Run("MAIN.TAP"), 31);
    EXPECT_EQ(CardSteps(), (Steps{0, 0, 0, 0}));
}

TEST_F(KnifeJobTest, RapidLiftsTheKnifeAndTheNextCutTurnsAndPlungesIt) {
    WriteFile("MAIN.TAP", "L30\nG1 X0 Y10 F600\nG0 X20 Y0\nG1 X30 Y0\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    EXPECT_EQ(Moves(), (std::vector<TraceStep>{
                           Feed(0, 0, kUp, 0), Feed(0, 0, kUp, 900), Feed(0, 0, kDown, 900),
                           Feed(0, 10000, kDown, 900), Feed(0, 10000, kUp, 900), Rapid(20000, 0, kUp, 900),
                           Feed(20000, 0, kUp, 0), Feed(20000, 0, kDown, 0), Feed(30000, 0, kDown, 0)}));
}

struct RoundCase {
    double value;
    int decimals;
    double rounded;
};

TEST(KnifeRounding, RoundsTheFractionOnly) {
    const RoundCase cases[] = {{1.004, 2, 1.0}, {1.003, 2, 1.0}, {1.005001, 2, 1.01}, {-2.346, 2, -2.35},
                               {7.25, 0, 7.25}, {7.25, -1, 7.25}};
    for (const RoundCase& c : cases) EXPECT_DOUBLE_EQ(RoundToDecimals(c.value, c.decimals), c.rounded) << c.value;
}

TEST_F(KnifeJobTest, RoundingMakesANearDiagonalExactlyFortyFive) {
    g_KnifeSettings.a = 90.0f;
    g_KnifeSettings.f = 2.0f;
    WriteFile("MAIN.TAP", "L30\nG1 X1.004 Y1.003 F600\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    // Both coordinates round to 1.00.
    EXPECT_EQ(CardSteps()[kRotarySlot], 450);
}

}  // namespace
}  // namespace runnertest
