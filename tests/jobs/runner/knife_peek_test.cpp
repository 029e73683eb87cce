// The knife's peek at the next line: the next cut's point for each kind of line, and the
// first chord of a next arc as the arc expansion divides it.
#include <cmath>
#include <string>

#include "data/state/next_line_peek.h"
#include "interp/state.h"
#include "knife_job_fixture.h"
#include "motion/arc_expansion.h"
#include "jobs/knife_peek.h"
#include "jobs/next_line_peek.h"

namespace runnertest {
namespace {

constexpr float kUnset = interp::kUnsetValue;

struct PeekCase {
    const char* line;
    const char* next;
    float x;
    float y;
    char mode;
};

class KnifePeekTest : public KnifeJobTest {
protected:
    void Peek(const char* line, const char* next) {
        ResetNextLinePeek();
        PeekKnifeDirection(line, next);
    }
};

TEST_F(KnifePeekTest, NextCutPointOfEachKindOfLine) {
    const PeekCase cases[] = {
        {"G1 X0 Y0", "N20 G01 X5 Y6 F300", 5.0f, 6.0f, 0},
        {"G1 X0 Y0", "g1 x-2.5", -2.5f, kUnset, 0},
        {"G1 X0 Y0", "L91 G1 Y4", kUnset, 4.0f, '['},
        {"G1 X0 Y0", "L90 X3 Y4", 3.0f, 4.0f, 'Z'},
        {"G1 X0 Y0", "Z-1", kUnset, kUnset, 0},
        {"G1 X0 Y0", "M3", kUnset, kUnset, 0},
        {"G1 X0 Y0", "G0 X9 Y9", kUnset, kUnset, 0},
        {"G1 X0 Y0", "G10 X9 Y9", kUnset, kUnset, 0},
        {"G1 X0 Y0", "G20", kUnset, kUnset, 0},
        {"G1 X0 Y0", "(G1 X9 Y9)", kUnset, kUnset, 0},
    };
    for (const PeekCase& c : cases) {
        Peek(c.line, c.next);
        EXPECT_EQ(g_NextMoveTarget[0], c.x) << c.next;
        EXPECT_EQ(g_NextMoveTarget[1], c.y) << c.next;
        EXPECT_EQ(g_NextDistanceMode, c.mode) << c.next;
    }
}

TEST_F(KnifePeekTest, NextArcGivesItsFirstChordFromWhereTheLineEnds) {
    // A quarter circle of radius 10 counter-clockwise from (10,0) about (0,0).
    const ArcDivision arc = DivideArc({10.0f, 0.0f}, {0.0f, 10.0f}, false);
    const float step = arc.sweep / static_cast<float>(arc.chords);
    for (const char* next : {"G3 X0 Y10 I-10 J0", "G03 X0 Y10 I-10", "L91 G3 X-10 Y10 I-10"}) {
        Peek("G1 X10 Y0", next);
        EXPECT_NEAR(g_NextMoveTarget[0], 10.0f * std::cos(step), 1e-4f) << next;
        EXPECT_NEAR(g_NextMoveTarget[1], 10.0f * std::sin(step), 1e-4f) << next;
    }
    // Clockwise the other way round; a line without X or Y starts the arc where X and Y are.
    g_AxisPosition[0] = 10.0f;
    Peek("M3", "G2 X0 Y-10 I-10 J0");
    EXPECT_NEAR(g_NextMoveTarget[0], 10.0f * std::cos(step), 1e-4f);
    EXPECT_NEAR(g_NextMoveTarget[1], -10.0f * std::sin(step), 1e-4f);
    g_AxisPosition[0] = 0.0f;
}

TEST_F(KnifePeekTest, ReaderRunsOnlyWhileTheKnifeFollowsWithABlendLength) {
    EXPECT_EQ(ActiveNextLineReader(), nullptr);
    g_KnifeActive = 1;
    EXPECT_EQ(ActiveNextLineReader(), nullptr);
    g_KnifeSettings.l = 1.0f;
    EXPECT_EQ(ActiveNextLineReader(), &PeekKnifeDirection);
    g_KnifeActive = 0;
}

}  // namespace
}  // namespace runnertest
