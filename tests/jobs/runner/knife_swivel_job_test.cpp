// The knife's swivel mode (L30 B1) and its arcs: the generated programs in CNC.TMP, run on
// the engine, and the sideways lift of L31.
#include <cstdlib>
#include <string>
#include <vector>

#include "data/settings/settings_gcode.h"
#include "knife_job_fixture.h"

namespace runnertest {
namespace {

// The value after `letter` in a generated line, NaN without one.
double WordValue(const std::string& line, char letter) {
    const std::size_t at = line.find(letter);
    return at == std::string::npos ? std::nan("") : std::strtod(line.c_str() + at + 1, nullptr);
}

// The knife angles of the generated chords: the lines that cut and turn C.
std::vector<double> ChordAngles(const std::vector<std::string>& lines) {
    std::vector<double> angles;
    for (const std::string& line : lines) {
        if (line.rfind("L90 G1X", 0) == 0) angles.push_back(WordValue(line, 'C'));
    }
    return angles;
}

class KnifeSwivelJobTest : public KnifeJobTest {
protected:
    void SetUp() override {
        KnifeJobTest::SetUp();
        if (HasFatalFailure()) return;
        g_KnifeGeometry.x = 1.0f;
    }
};

TEST_F(KnifeSwivelJobTest, CutBecomesTheManoeuvreOverTheBladeTip) {
    WriteFile("MAIN.TAP", "L30 B1\nG1 X10 F600\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    EXPECT_EQ(TempLines(), (std::vector<std::string>{"L90 G0 Z5.0000", "L90 G0 X1.0000 Y0.0000 C0.0000",
                                                     "L90 G1 X1.0000 Y0.0000 Z-1.0000", "L90 G1 X11.0000 Y0.0000",
                                                     "L90 G0 X11.0000 Y0.0000 Z5.0000", "L90 G0 X10.0000 Y0.0000", "G1"}));
    EXPECT_EQ(Moves(), (std::vector<TraceStep>{Rapid(0, 0, kUp, 0), Rapid(1000, 0, kUp, 0), Feed(1000, 0, kDown, 0),
                                               Feed(11000, 0, kDown, 0), Rapid(11000, 0, kUp, 0),
                                               Rapid(10000, 0, kUp, 0)}));
}

TEST_F(KnifeSwivelJobTest, DoubleCutComesBackFromTheOtherSideAndIncrementsAreTheLineWords) {
    g_KnifeGeometry.m = 1;
    WriteFile("MAIN.TAP", "G0 X2 Y3\nL30 B1\nG91 G1 Y4 F600\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    // Along +Y the tip stands at +Y 1; on the way back at -Y 1, the knife turned about.
    EXPECT_EQ(TempLines(), (std::vector<std::string>{
                               "L90 G0 Z5.0000", "L90 G0 X2.0000 Y4.0000 C90.0000", "L90 G1 X2.0000 Y4.0000 Z-1.0000",
                               "L90 G1 X2.0000 Y8.0000", "L90 G0 X2.0000 Y8.0000 Z5.0000",
                               "L90 G0 X2.0000 Y6.0000 C270.0000", "L90 G1 X2.0000 Y6.0000 Z-1.0000",
                               "L90 G1 X2.0000 Y2.0000", "L90 G0 X2.0000 Y2.0000 Z5.0000", "L90 G0 X2.0000 Y7.0000",
                               "G1"}));
    EXPECT_EQ(CardSteps(), (Steps{2000, 7000, kUp, 2700}));
}

TEST_F(KnifeSwivelJobTest, L31LiftsSidewaysOnlyFromThePlungeDepth) {
    WriteFile("MAIN.TAP", "L30 B1\nG0 Z-1\nL31\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    EXPECT_EQ(CardSteps(), (Steps{1000, 0, kUp, 0}));
    EXPECT_EQ(g_KnifeSwivelMode, 0);

    WriteFile("MAIN.TAP", "L30 B1\nG0 X0 Z0\nL31\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    EXPECT_EQ(CardSteps(), (Steps{0, 0, 0, 0}));
    EXPECT_EQ(g_KnifeSwivelMode, 0);
}

TEST_F(KnifeSwivelJobTest, SemicircleTurnsTheKnifeHalfATurnInSteadySteps) {
    g_KnifeGeometry.x = 0.0f;
    // Counter-clockwise from (0,0) about (-5,0): heading +Y at the start, -Y at the end.
    WriteFile("MAIN.TAP", "L30 B1\nG3 X-10 Y0 I-5 J0 F600\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    const std::vector<double> angles = ChordAngles(TempLines());
    ASSERT_GT(angles.size(), 90u);
    EXPECT_NEAR(angles.front(), 91.0, 1.0);
    EXPECT_NEAR(angles.back(), 269.5, 0.5);
    for (std::size_t i = 1; i < angles.size(); ++i) {
        const double step = angles[i] - angles[i - 1];
        EXPECT_GT(step, 0.5) << i;
        EXPECT_LT(step, 1.5) << i;
    }
    // Lifted at the end, back over the programmed end, the knife where the cut left it.
    const Steps card = CardSteps();
    EXPECT_EQ((Steps{card[0], card[1], card[2], 0}), (Steps{-10000, 0, kUp, 0}));
    EXPECT_NEAR(static_cast<double>(card[kRotarySlot]), 2695.0, 2.0);
}

// The knife arc's own closing "G2"/"G3" is a move of no length at a minimum radius of 0 too.
TEST_F(KnifeSwivelJobTest, KnifeArcEndsWithAZeroMinimumRadius) {
    g_KnifeGeometry.x = 0.0f;
    g_ArcSettings[1] = 0.0f;
    WriteFile("MAIN.TAP", "L30 B1\nG3 X-10 Y0 I-5 J0 F600\nG0 X-12\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    const Steps card = CardSteps();
    EXPECT_EQ((Steps{card[0], card[1], card[2], 0}), (Steps{-12000, 0, kUp, 0}));
}

TEST_F(KnifeSwivelJobTest, CircleFromThreeFiftyPassesThreeSixtyWithoutAJump) {
    g_KnifeGeometry.x = 0.0f;
    // The centre 10 away at 80 degrees: a counter-clockwise circle leaves heading 350.
    WriteFile("MAIN.TAP", "L30 B1\nG3 X0 Y0 I1.736482 J9.848078 F600\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    const std::vector<double> angles = ChordAngles(TempLines());
    ASSERT_GT(angles.size(), 300u);
    EXPECT_NEAR(angles.front(), 350.5, 1.0);
    EXPECT_NEAR(angles.back(), 710.0, 1.0);
    for (std::size_t i = 1; i < angles.size(); ++i) {
        const double step = angles[i] - angles[i - 1];
        EXPECT_GT(step, 0.5) << i;
        EXPECT_LT(step, 1.5) << i;
    }
    // L28.1 brings the knife back within one turn, on the card too.
    EXPECT_GE(g_AxisPosition[kRotarySlot], 0.0f);
    EXPECT_LT(g_AxisPosition[kRotarySlot], 360.0f);
    EXPECT_NEAR(static_cast<double>(CardSteps()[kRotarySlot]), 3500.0, 10.0);
}

}  // namespace
}  // namespace runnertest
