// Tangential knife cuts through the runner onto the engine: the knife C (10 steps a
// degree) kept along the XY path, Z its lift, every value worked out by hand.
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "data/settings/settings_motion.h"
#include "data/settings/settings_tools.h"
#include "data/state/job_mode.h"
#include "knife_job_fixture.h"
#include "motion/knife_move.h"

namespace runnertest {
namespace {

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

TEST_F(KnifeJobTest, BladeOffsetModeTakesTheTiltedTipSidewaysOnEachLiftAndPlunge) {
    // A blade tilted 45 degrees travels 6 sideways over the lift of 6: up at C 0 the tip
    // goes +Y, down at C 90 it comes in from -X.
    g_KnifeGeometry.a = 45.0f;
    WriteFile("MAIN.TAP", "L30 B2\nG1 X0 Y10 F600\nG0 X0 Y20\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    EXPECT_EQ(Moves(), (std::vector<TraceStep>{
                           Rapid(0, 6000, kUp, 0), Rapid(0, 0, kUp, 0), Feed(0, 0, kUp, 900),
                           Rapid(-6000, 0, kUp, 900), Feed(0, 0, kDown, 900), Feed(0, 10000, kDown, 900),
                           Rapid(-6000, 10000, kUp, 900), Rapid(0, 10000, kUp, 900), Rapid(0, 20000, kUp, 900)}));
}

TEST_F(KnifeJobTest, RapidLiftsTheKnifeAndTheNextCutTurnsAndPlungesIt) {
    WriteFile("MAIN.TAP", "L30\nG1 X0 Y10 F600\nG0 X20 Y0\nG1 X30 Y0\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    EXPECT_EQ(Moves(), (std::vector<TraceStep>{
                           Feed(0, 0, kUp, 0), Feed(0, 0, kUp, 900), Feed(0, 0, kDown, 900),
                           Feed(0, 10000, kDown, 900), Feed(0, 10000, kUp, 900), Rapid(20000, 0, kUp, 900),
                           Feed(20000, 0, kUp, 0), Feed(20000, 0, kDown, 0), Feed(30000, 0, kDown, 0)}));
}

// A rapid lifts the knife before it moves; a machine-coordinate rapid does so during a
// screen jog too, a plain rapid does not. Neither machine rapid turns the knife.
struct KnifeRapidCase {
    const char* job;
    int jogging;  // g_JogInProgress
    Steps steps;  // C -1: not checked
};

std::ostream& operator<<(std::ostream& out, const KnifeRapidCase& c) { return out << c.job << " jogging " << c.jogging; }

class KnifeRapidTest : public KnifeJobTest, public ::testing::WithParamInterface<KnifeRapidCase> {};

TEST_P(KnifeRapidTest, RapidLiftsTheKnifeUnlessAScreenJogExcusesIt) {
    const KnifeRapidCase& c = GetParam();
    WriteFile("MAIN.TAP", c.job);
    g_JogInProgress = c.jogging;
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    Steps steps = CardSteps();
    if (c.steps[kRotarySlot] < 0) steps[kRotarySlot] = -1;
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(g_KnifeSettings.state, c.steps[2] == kUp ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, KnifeRapidTest,
    ::testing::Values(KnifeRapidCase{"L30\nG1 X0 Y10 F600\nG53 X20 Y0\n", 0, {20000, 0, kUp, 900}},
                      KnifeRapidCase{"L30\nG1 X0 Y10 F600\nG53 X20 Y0\n", 1, {20000, 0, kUp, 900}},
                      KnifeRapidCase{"L30\nG1 X0 Y10 F600\nG0 X20 Y0\n", 0, {20000, 0, kUp, -1}},
                      KnifeRapidCase{"L30\nG1 X0 Y10 F600\nG0 X20 Y0\n", 1, {20000, 0, kDown, 900}}));

TEST_F(KnifeJobTest, CutOfTwoAndAHalfBlendLengthsTurnsTowardTheNextInTwoHalves) {
    g_KnifeSettings.a = 90.0f;
    g_KnifeSettings.l = 2.0f;
    // Up +Y, then on at 45 degrees: the first cut ends half-way there, at 67.5.
    WriteFile("MAIN.TAP", "L30\nG1 X0 Y5 F600\nG1 X5 Y10\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    EXPECT_EQ(Moves(), (std::vector<TraceStep>{Feed(0, 2500, 0, 900), Feed(0, 5000, 0, 675),
                                               Feed(1414, 6414, 0, 450), Feed(5000, 10000, 0, 450)}));
}

TEST_F(KnifeJobTest, LongCutBlendsInThreePiecesAndTooSharpANextTurnIsNotBlended) {
    g_KnifeSettings.a = 90.0f;
    g_KnifeSettings.l = 2.0f;
    // The second cut's next line turns 135 degrees, more than the knife takes in the cut.
    WriteFile("MAIN.TAP", "L30\nG1 X0 Y10 F600\nG1 X10 Y20\nG1 X0 Y20\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    const std::vector<TraceStep> moves = Moves();
    ASSERT_GE(moves.size(), 5u);
    EXPECT_EQ(std::vector<TraceStep>(moves.begin(), moves.begin() + 5),
              (std::vector<TraceStep>{Feed(0, 2000, 0, 900), Feed(0, 8000, 0, 900), Feed(0, 10000, 0, 675),
                                      Feed(1414, 11414, 0, 450), Feed(10000, 20000, 0, 450)}));
}

TEST_F(KnifeJobTest, RapidPointsTheKnifeAlongTheNextCut) {
    g_KnifeSettings.l = 1.0f;
    WriteFile("MAIN.TAP", "L30\nG1 X0 Y10 F600\nG0 X20 Y0\nG1 X30 Y0\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    // C turns back to 0 in the rapid; the next cut needs no turn in the air.
    EXPECT_EQ(Moves(), (std::vector<TraceStep>{
                           Feed(0, 0, kUp, 0), Feed(0, 0, kUp, 900), Feed(0, 0, kDown, 900), Feed(0, 1000, kDown, 900),
                           Feed(0, 10000, kDown, 900), Feed(0, 10000, kUp, 900), Rapid(20000, 0, kUp, 0),
                           Feed(20000, 0, kDown, 0), Feed(21000, 0, kDown, 0), Feed(30000, 0, kDown, 0)}));
}

TEST_F(KnifeJobTest, ArcChordsLeaveCornerSpeedToAKnifeWithItsOwnCorners) {
    struct Case {
        const char* job;
        bool cornerLines;
    };
    const Case cases[] = {{"L30\nG2 X10 Y0 I5 J0 F600\n", true}, {"L30 A1\nG2 X10 Y0 I5 J0 F600\n", false}};
    for (const Case& c : cases) {
        WriteFile("MAIN.TAP", c.job);
        ASSERT_EQ(Run("MAIN.TAP"), 0) << c.job;
        bool found = false;
        for (const std::string& line : TempLines()) found = found || line.rfind("G9 T", 0) == 0;
        EXPECT_EQ(found, c.cornerLines) << c.job;
        g_KnifeSettings.r = 0;
    }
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
