// G2 and G3 lines end to end as far as the temporary program: the centre from I/J/K or
// R, the plane, the refusals, and the chord lines written for the next level.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "data/settings/settings_laser.h"
#include "arc_command_fixture.h"
#include "motion/arc_planner.h"
#include "motion/feed_rate.h"
#include "motion/record_writers.h"
#include "data/shared/shared_fields.h"
#include "data/state/job_levels.h"
#include "platform/files.h"

namespace interptest {
namespace {

TEST_F(ArcCommandTest, QuarterCircleFromIAndJBecomesChordsAroundTheCentre) {
    ASSERT_EQ(RunLines({"G0 X1", "G3 X0 Y1 I-1 J0"}), 0);
    const std::vector<std::string> program = Program();
    ASSERT_EQ(program.size(), 98u);  // 91 chords and seven lines around them
    EXPECT_EQ(program[0].substr(0, 1), "F");
    EXPECT_TRUE(program[0].ends_with(" XY"));
    EXPECT_TRUE(program[1].starts_with("G9 T3 F"));
    EXPECT_EQ(program[92], "G9 T1 F0");
    EXPECT_EQ(program[93], "L90 G1X0.000000Y1.000000");
    EXPECT_EQ(program[94], "G3");
    EXPECT_EQ(program[95], "F600.0X");
    EXPECT_EQ(program[96], "F600.0Y");
    EXPECT_EQ(program[97], "~M99");
    const std::vector<std::string> chords = Chords();
    ASSERT_EQ(chords.size(), 91u);
    for (std::size_t i = 0; i < chords.size(); ++i) {
        const float angle = static_cast<float>(i + 1) / 91.0f * 1.5707963f;
        EXPECT_NEAR(Word(chords[i], 'X'), std::cos(angle), 2e-5f) << chords[i];
        EXPECT_NEAR(Word(chords[i], 'Y'), std::sin(angle), 2e-5f) << chords[i];
    }
    // The arc line itself moves nothing: its chords do, on the next level.
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 1.0f);
    EXPECT_FLOAT_EQ(g_AxisPosition[1], 0.0f);
    EXPECT_STREQ(g_SubFileName, "CNC.TMP");
}

struct SweepCase {
    const char* line;
    std::size_t chords;
    float midX;  // the chord point halfway through the sweep
    float midY;
};

// L on an arc sets the laser power of the chords as it does on a feed move.
TEST_F(ArcCommandTest, LaserPowerOnAnArc) {
    g_LaserFeedFraction = 1.0f;
    g_LaserClockFactor = 1;
    Store(g_SharedMemory, shm::TickClock, 1000);
    ASSERT_EQ(RunLines({"G0 X1", "G3 X0 Y1 I-1 J0 L50"}), 0);
    EXPECT_EQ(g_PendingLaserId, 500) << "the first chord's laser word";
    g_PendingLaserId = -1;
}

TEST_F(ArcCommandTest, SweepsKeepTheirDirection) {
    const SweepCase cases[] = {
        // Half circles about (0.5, 0): 180 whole degrees and one; the middle chord point
        // lies up to half a degree off the top or bottom.
        {"G2 X1 Y0 I0.5", 181, 0.5f, 0.5f},
        // Counter-clockwise the end gains the turn 6.28318, a hair under 360 degrees.
        {"G3 X1 Y0 I0.5", 180, 0.5f, -0.5f},
        // About (1, 0) from 180 degrees to 90: a quarter clockwise, three quarters
        // counter-clockwise through 270 and 0.
        {"G2 X1 Y1 I1", 91, 0.2929f, 0.7071f},
        {"G3 X1 Y1 I1", 270, 1.7071f, -0.7071f},
        // A whole turn when the end is the start.
        {"G2 X0 Y0 I1", 360, 2.0f, 0.0f},
    };
    for (const SweepCase& c : cases) {
        g_AxisPosition[0] = g_AxisPosition[1] = 0.0f;
        ASSERT_EQ(RunLine(c.line), 0) << c.line;
        const std::vector<std::string> chords = Chords();
        ASSERT_EQ(chords.size(), c.chords) << c.line;
        const std::string& mid = chords[c.chords / 2 - 1];
        EXPECT_NEAR(Word(mid, 'X'), c.midX, 1e-2f) << c.line;
        EXPECT_NEAR(Word(mid, 'Y'), c.midY, 1e-2f) << c.line;
    }
}

struct PlaneCase {
    const char* line;
    const char* feedLine;  // the plane axes of the arc feed
    char first;
    char second;
};

TEST_F(ArcCommandTest, CentreWordsChooseThePlane) {
    const PlaneCase cases[] = {
        {"G2 X1 Y1 I1", " XY", 'X', 'Y'},
        {"G2 X1 Z1 I1 K0", " XZ", 'X', 'Z'},
        {"G2 Y1 Z1 J1 K0", " YZ", 'Y', 'Z'},
        {"G2 X1 Z1 I1 J0 K0.000001", " XZ", 'X', 'Z'},  // all three, I and K not 0
        {"G2 Y1 Z1 I0 J1 K0.000001", " YZ", 'Y', 'Z'},
    };
    for (const PlaneCase& c : cases) {
        g_AxisPosition[0] = g_AxisPosition[1] = g_AxisPosition[2] = 0.0f;
        ASSERT_EQ(RunLine(c.line), 0) << c.line;
        EXPECT_TRUE(Program()[0].ends_with(c.feedLine)) << c.line;
        const std::string last = Chords().back();
        EXPECT_EQ(last.substr(6, 1), std::string(1, c.first)) << c.line;
        EXPECT_NE(last.find(c.second), std::string::npos) << c.line;
    }
}

TEST_F(ArcCommandTest, HelixRaisesTheOtherAxisInEqualSteps) {
    ASSERT_EQ(RunLines({"G0 X1", "G3 X0 Y1 Z1 I-1"}), 0);
    const std::vector<std::string> chords = Chords();
    ASSERT_EQ(chords.size(), 91u);
    for (std::size_t i = 0; i < chords.size(); ++i) {
        EXPECT_NEAR(Word(chords[i], 'Z'), static_cast<float>(i + 1) / 91.0f, 1e-5f) << chords[i];
    }
}

TEST_F(ArcCommandTest, ChordsAreWrittenInProgramCoordinates) {
    g_WorkOffset[0] = 10.0f;
    g_LocalOffset[1] = 5.0f;
    ASSERT_EQ(RunLines({"G0 X1 Y0", "G3 X0 Y1 I-1"}), 0);
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 11.0f);
    EXPECT_EQ(Chords().back(), "L90 G1X0.000000Y1.000000");
    EXPECT_NEAR(Word(Chords()[44], 'X'), std::cos(45.0f / 91.0f * 1.5707963f), 2e-5f);
}

struct RadiusCase {
    const char* line;
    float centreX;
    float centreY;
};

TEST_F(ArcCommandTest, RadiusPicksTheShorterOrLongerArc) {
    // From (0, 0) to (1, 1), radius 1: the centres (1, 0) and (0, 1).
    const RadiusCase cases[] = {
        {"G2 X1 Y1 R1", 1.0f, 0.0f},  // a quarter clockwise about (1, 0)
        {"G2 X1 Y1 R-1", 0.0f, 1.0f},  // three quarters clockwise about (0, 1)
        {"G3 X1 Y1 R1", 0.0f, 1.0f},
        {"G3 X1 Y1 R-1", 1.0f, 0.0f},
        {"G91 G2 X1 Y1 R1", 1.0f, 0.0f},
    };
    for (const RadiusCase& c : cases) {
        g_AxisPosition[0] = g_AxisPosition[1] = 0.0f;
        g_DistanceMode = 'Z';
        ASSERT_EQ(RunLine(c.line), 0) << c.line;
        EXPECT_NEAR(g_ArcCentre.x, c.centreX, 1e-4f) << c.line;
        EXPECT_NEAR(g_ArcCentre.y, c.centreY, 1e-4f) << c.line;
        const bool longer = c.line[std::string(c.line).find('R') + 1] == '-';
        EXPECT_EQ(Chords().size(), longer ? 270u : 91u) << c.line;
    }
}

TEST_F(ArcCommandTest, RadiusArcKeepsItsCentreUnderAbsoluteCentreWords) {
    g_ArcCentreMode = 1;
    g_WorkOffset[0] = 10.0f;
    // A quarter clockwise from program (1, 1) to (2, 2) about program (2, 1).
    ASSERT_EQ(RunLines({"G0 X1 Y1", "G2 X2 Y2 R1"}), 0);
    EXPECT_NEAR(g_ArcCentre.x, 12.0f, 1e-4f);
    EXPECT_NEAR(g_ArcCentre.y, 1.0f, 1e-4f);
    EXPECT_EQ(Chords().size(), 91u);
}

struct RefusalCase {
    std::string line;
    int error;
};

TEST_F(ArcCommandTest, RefusedArcsWriteAndMoveNothing) {
    const RefusalCase cases[] = {
        {"G2 X2 Y0 R0.4", 4},      // from (1, 0): 2 x (0.4 + 0.01) < 1
        {"G2 X2 Y0 R0", 4},        // radius 0 reaches nothing
        {"G2 R1", 23},             // no end
        {"G2 X1 Y0 R1", 4},        // a whole circle by its radius has no one centre
        {"G91 G3 X0 Y0 R1", 4},
        {"G3 X0 Y1.02 I-1", 4},    // from (1, 0): radii 1 and 1.02 differ by more than 0.01
        {"G93 G2 X0 Y1 I-1 F10", 75},
        // Centres whose step counts pass the int range: no radius check can pass them.
        {"G2 X1 Y0 I" + std::string(40, '9'), 4},   // past the float range
        {"G3 X1 Y0 J-" + std::string(38, '3'), 4},  // a float, past the int range in steps
        {"G02 X10k I5" + std::string(116, '2'), 4},  // the line the fuzzer found
    };
    for (const RefusalCase& c : cases) {
        g_AxisPosition[0] = 1.0f;
        g_AxisPosition[1] = 0.0f;
        g_InverseTimeMode = 0;
        g_DistanceMode = 'Z';
        RewindTempProgram();
        WriteTempLine("untouched");
        EXPECT_EQ(RunLine(c.line), c.error) << c.line;
        EXPECT_FLOAT_EQ(g_AxisPosition[0], 1.0f) << c.line;
        EXPECT_EQ(Program().front(), "untouched") << c.line;
    }
    g_InverseTimeMode = 0;
    g_ScaleFactor[1] = 2.0f;
    EXPECT_EQ(RunLine("G2 X0 Y1 I-1"), 43);
    g_ScaleFactor[1] = 1.0f;
    g_SawOn = 1;
    EXPECT_EQ(RunLine("G2 X0 Y1 I-1"), 68);
}

TEST_F(ArcCommandTest, TinyArcsAndArcsWithoutStepsBecomeLines) {
    // Radius 0.001 is below the minimum radius 0.002.
    ASSERT_EQ(RunLines({"G0 X1", "G3 X0.999 Y0.001 I-0.001"}), 0);
    EXPECT_NEAR(g_AxisPosition[0], 0.999f, 1e-6f);
    EXPECT_NEAR(g_AxisPosition[1], 0.001f, 1e-6f);
    // An arc whose end lies within the start's step moves no plane steps.
    g_ArcSettings[1] = 0.0001f;
    ASSERT_EQ(RunLine("G3 X0.9991 Y0.0011 I-0.0001"), 0);
    EXPECT_NEAR(g_AxisPosition[0], 0.9991f, 1e-6f);
}

TEST_F(ArcCommandTest, ArcWithoutATemporaryProgramFailsTheLine) {
    CloseTempProgram();
    EXPECT_EQ(RunLines({"G0 X1", "G3 X0 Y1 I-1"}), interp::kErrorCouldNotOpenFile);
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 1.0f);
}

}  // namespace
}  // namespace interptest
