// The early torch-off at the end of a cut, in jobs on the engine and the simulated card:
// the runner's peek finds the cut's last move, which switches the torch off its distance
// before the end; the arc expansion does the same between its chords.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "data/settings/settings_gcode.h"
#include "data/state/next_line_peek.h"
#include "jobs/next_line_peek.h"
#include "torch_job_fixture.h"

namespace runnertest {
namespace {

struct EarlyOffCase {
    const char* lines;
    std::vector<TorchSwitch> switches;
};

TEST_F(TorchJobTest, TheLastMoveOfACutSwitchesTheTorchOffItsDistanceBeforeTheEnd) {
    const EarlyOffCase cases[] = {
        // 2 units of 10 before the end: at step 800, with the move, no settle wait.
        {"L39.1 T2\nL38\nG1 X10 F600\nL39\n", {{0, true, true}, {800, false, false}}},
        // Blank lines and comments between do not hide the end of the cut.
        {"L39.1 T2\nL38\nG1 X10 F600\n\n(cut ends)\nM14 C6\nL39\n", {{0, true, true}, {800, false, false}}},
        // Another motion line after it: the first move runs plain, the second ends the cut.
        {"L39.1 T2\nL38\nG1 X10 F600\nX20\nL39\n", {{0, true, true}, {1800, false, false}}},
        // The last line of the file ends the cut too.
        {"L39.1 T2\nL38\nG1 X10 F600", {{0, true, true}, {800, false, false}}},
        // A distance as long as the move: the torch goes off before it.
        {"L39.1 T-12\nL38\nG1 X10 F600\nL39\n", {{0, true, true}, {0, false, false}}},
        // No distance: the torch stays on until L39 switches it off with its settle wait.
        {"L39.1\nL38\nG1 X10 F600\nL39\n", {{0, true, true}, {1000, false, true}}},
        // A rapid after the cut is not a cut.
        {"L39.1 T2\nL38\nG1 X10 F600\nG0 X12\nL39\n", {{0, true, true}, {800, false, false}}},
    };
    for (const EarlyOffCase& c : cases) {
        SCOPED_TRACE(c.lines);
        ASSERT_EQ(RunCut(std::string("G0 X0\n") + c.lines), 0);
        const std::vector<TorchSwitch> switches = TorchSwitches();
        EXPECT_EQ(switches, c.switches);
        EXPECT_EQ(g_ActiveThcConfig.EarlyOffArmed, 0);
        ASSERT_EQ(RunLines("L39\nG0 X0\n"), 0);
    }
}

TEST_F(TorchJobTest, TheLastArcOfACutGetsTheTorchOffAndTheSlowdownBeforeChord80) {
    // A quarter of radius 10: 91 chords, 15.71 units; 2 units before the end is 91 -
    // trunc(91 x 2 / 15.71) = chord 80. F600 on X and Y slowed to 40 % is F240.
    struct ArcCase {
        const char* lines;
        const char* marker;
    };
    const ArcCase cases[] = {
        {"L39.1 T2\nL38\nG1 X10 Y0 F600\nG3 X0 Y10 I-10 J0 F600\nL39\n", "M14C4"},
        {"L42 D2 P40\nG1 X10 Y0 F600\nG3 X0 Y10 I-10 J0 F600\nL42\n", "F240.0 XY"},
    };
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(c.lines);
        ASSERT_EQ(RunLines(c.lines), 0);
        std::istringstream program(ReadBack("CNC.TMP"));
        int chords = 0;
        int markerBeforeChord = 0;
        for (std::string line; std::getline(program, line);) {
            if (line == c.marker) markerBeforeChord = chords + 1;
            if (line.starts_with("L90 G1")) ++chords;
        }
        EXPECT_EQ(chords, 91);
        EXPECT_EQ(markerBeforeChord, 80);
        EXPECT_EQ(g_ActiveThcConfig.EarlyOffArmed, 0);
        ASSERT_EQ(RunLines("G0 X0 Y0\n"), 0);
    }
}

TEST_F(TorchJobTest, AnArcFollowedByMoreCutIsExpandedWithoutTheTorchOff) {
    ASSERT_EQ(RunLines("L39.1 T2\nL38\nG1 X10 Y0 F600\nG3 X0 Y10 I-10 J0 F600\nG1 X0 Y20\nL39\n"), 0);
    EXPECT_EQ(ReadBack("CNC.TMP").find("M14C"), std::string::npos);
    EXPECT_EQ(g_ActiveThcConfig.EarlyOffArmed, 0);
}

TEST_F(TorchJobTest, CutterCompensationsLinesAreClassifiedAsItGivesThemBack) {
    g_CutCompOptions = {0, 1, 0.0005f, {0.003f, 0.1f}};
    ASSERT_EQ(RunCut("L39.1 T2\nL38\nG41 O0.1\nG1 X10 F600\nG1 X20\nG40\nL39\n"), 0);
    // The first offset move runs plain; the last one the compensation gives back ends the cut.
    const std::vector<TorchSwitch> expected = {{0, true, true}, {1800, false, false}};
    EXPECT_EQ(TorchSwitches(), expected);
}

struct MotionLineCase {
    const char* text;
    int modalCode;
    bool motion;
};

TEST(NextLinePeek, MotionLinesAreCutMovesAndAxisWordsUnderAModalCut) {
    const MotionLineCase cases[] = {
        {"G1 X10", 710000, true},
        {"g01 x10", 710000, true},
        {"N120 G2 X1 Y1 I1", 710000, true},
        {"G03X1", 710000, true},
        {"L91 G1 X1", 710000, true},
        {"N5 L90 G1 X1", 710000, true},
        {"G1.9 X1000", 710000, true},
        {"X10 Y2", 710010, true},
        {"X10 Y2", 710020, true},
        {"I1 J0", 710030, true},
        {"X10 Y2", 710000, false},
        {"G0 X10", 710010, false},
        // G10 to G39 are other commands, not cuts.
        {"G10 L2 P1", 710010, false},
        {"G28", 710010, false},
        {"G20", 710010, false},
        {"M5", 710010, false},
        {"L39", 710010, false},
        {"F600", 710010, false},
        {"S1000", 710010, false},
        {"T1", 710010, false},
        {"P1", 710010, false},
        {"", 710010, false},
        {"(comment)", 710010, false},
    };
    const int savedMode = g_MotionMode;
    for (const MotionLineCase& c : cases) {
        g_MotionMode = c.modalCode;
        EXPECT_EQ(IsMotionLine(c.text), c.motion) << c.text << " under " << c.modalCode;
    }
    g_MotionMode = savedMode;
    g_NextLineIsMotion = 1;
    ClassifyMotionLines("G1 X1", "G1 X2");
    EXPECT_EQ(g_NextLineIsMotion, 1);
    ClassifyMotionLines("M5", "L39");
    EXPECT_EQ(g_NextLineIsMotion, 1);
    ClassifyMotionLines("G1 X1", "L39");
    EXPECT_EQ(g_NextLineIsMotion, 0);
    // The next line is judged under the motion code the line just read makes modal.
    g_MotionMode = 710000;
    g_NextLineIsMotion = 1;
    ClassifyMotionLines("G1 X1", "X2");
    EXPECT_EQ(g_NextLineIsMotion, 1);
    g_MotionMode = 710010;
    ClassifyMotionLines("G2 X1 Y1 I1", "Y3");
    EXPECT_EQ(g_NextLineIsMotion, 1);
    ClassifyMotionLines("X1", "G0 X0");
    EXPECT_EQ(g_NextLineIsMotion, 0);
    g_MotionMode = savedMode;
    ResetNextLinePeek();
}

}  // namespace
}  // namespace runnertest
