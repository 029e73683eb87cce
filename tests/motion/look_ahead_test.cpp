// Look-ahead worked by hand: end points of buffered lines, and the curve runs among
// chains of short segments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_program.h"
#include "data/settings/settings_runtime.h"
#include "commands/motion_mode.h"
#include "interp/state.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "motion/look_ahead.h"
#include "platform/comma_locale.h"

namespace {

// Feeds G-code lines to the look-ahead buffer and checks what parsing and curve detection make of
// them. Buffer stores the lines and parses them in order, which fills each entry's end point,
// motion code and short-segment flag; DetectCurveRuns then marks the curve at the head of the
// buffer with its angle and radius. Chain builds the test paths from a list of turns. Everything
// works on global settings and one shared buffer, so SetUp resets them, and a test that buffers
// several chains resets the buffer between them.
class LookAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLookAhead();
        std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%s", "XYZ");
        std::snprintf(g_CommentChars, sizeof g_CommentChars, "%s", "[(%");
        // The chains below are built around these limits: their 0.01 segments are well under 0.05,
        // and a run needs 10 of them to count.
        g_LookAheadMaxLength = 0.05f;
        g_LookAheadMinCount = 10;
        g_LookAheadDeviation = 5.0f;
        g_ArcModal = 0;
        g_DistanceMode = 'Z';
        // Starting in G0 means a line counts as a feed move only once a G1 has been read.
        g_MotionMode = interp::kCodeG0;
        g_LineCounter = 0;
        for (int axis = 0; axis < 2; ++axis) {
            g_AxisPosition[axis] = g_LocalOffset[axis] = g_WorkOffset[axis] = 0.0f;
        }
    }

    // Buffers the lines and parses them.
    static void Buffer(const std::vector<std::string>& lines) {
        // The count is set before parsing because the loop runs on it. Parsing goes in order,
        // since each line takes its start point and modal codes from the lines before.
        g_LookAheadCount = static_cast<int>(lines.size());
        for (int i = 0; i < g_LookAheadCount; ++i) {
            std::snprintf(LookAheadLineAt(i), motion::kLookAheadLineSize, "%s", lines[i].c_str());
            BufferLookAheadLine(i);
        }
    }

    // A chain of segments of length 0.01 from the origin heading along X; segment i
    // turns by turns[i] degrees from the one before.
    static std::vector<std::string> Chain(const std::vector<float>& turns) {
        std::vector<std::string> lines;
        double x = 0.0;
        double y = 0.0;
        double heading = 0.0;
        for (const float turn : turns) {
            // The turn is applied before the step, so turns[0] only tilts the first segment away
            // from X.
            heading += turn * std::numbers::pi / 180.0;
            x += 0.01 * std::cos(heading);
            y += 0.01 * std::sin(heading);
            char line[64];
            // Six decimals can shift the heading of a 0.01 segment by a few thousandths of a
            // degree, which is why the tests compare angles with a tolerance.
            std::snprintf(line, sizeof line, "G1 X%.6f Y%.6f", x, y);
            lines.emplace_back(line);
        }
        return lines;
    }

    static std::vector<float> Turns(int count, float degrees) { return std::vector<float>(count, degrees); }

    // Buffers lines worked out by hand and checks each entry's end point and kind.
    static void ExpectEndPointsWorkedOutByHand();
};

TEST_F(LookAheadTest, SteadyChainIsOneCurve) {
    // 40 segments of 0.01 turning 3 degrees: the first segment's turn lies before the
    // buffer, so the run turns 39 x 3 = 117 degrees over 0.4: radius 0.4 / 2.042 = 0.196.
    Buffer(Chain(Turns(40, 3.0f)));
    DetectCurveRuns();
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(LookAheadEntryAt(i).isShortSegment, 1) << i;
        EXPECT_NEAR(LookAheadEntryAt(i).curveAngle, 117.0f, 0.05f) << i;
        EXPECT_NEAR(LookAheadEntryAt(i).curveRadius, 0.4f / (117.0f * std::numbers::pi_v<float> / 180.0f), 1e-3f)
            << i;
    }
}

TEST_F(LookAheadTest, ReversedTurningEndsTheRun) {
    std::vector<float> turns = Turns(20, 3.0f);
    // The first 20 turns stay at 3 degrees and 20 of -3 are appended.
    turns.resize(40, -3.0f);
    Buffer(Chain(turns));
    DetectCurveRuns();
    // As the first segment's turn is not counted, 20 segments turn 19 x 3 = 57 degrees. The run
    // stops at the first reversed turn, and the second bend stays unmarked although it is long
    // enough.
    for (int i = 0; i < 20; ++i) EXPECT_NEAR(LookAheadEntryAt(i).curveAngle, 57.0f, 0.05f) << i;
    for (int i = 20; i < 40; ++i) EXPECT_EQ(LookAheadEntryAt(i).curveRadius, 0.0f) << i;
}

TEST_F(LookAheadTest, StraightOrShortChainsAreNotMarked) {
    // The first chain has enough segments but no turn; the second turns but has 9 segments, one
    // short of the minimum of 10.
    for (const std::vector<float>& turns : {Turns(30, 0.0f), Turns(9, 3.0f)}) {
        ResetLookAhead();
        Buffer(Chain(turns));
        DetectCurveRuns();
        for (int i = 0; i < g_LookAheadCount; ++i) EXPECT_EQ(LookAheadEntryAt(i).curveRadius, 0.0f) << i;
    }
}

TEST_F(LookAheadTest, LinesThatAreNotShortSegmentsEndTheLeadingRun) {
    // The breakers cover a G1 that is too long, a rapid, an arc, a comment and words that move no
    // axis.
    for (const char* breaker : {"G1 X5 Y5", "G0 X0.2", "G2 X1 Y1 I1", "(A COMMENT", "F100", "S2000", "M3", "L5"}) {
        ResetLookAhead();
        std::vector<std::string> lines = Chain(Turns(20, 3.0f));
        lines.emplace_back(breaker);
        // The second chain would qualify as a curve by itself, so its zero radii show that only
        // the run at the head of the buffer is marked.
        for (const std::string& more : Chain(Turns(20, 3.0f))) lines.push_back(more);
        Buffer(lines);
        DetectCurveRuns();
        EXPECT_EQ(LookAheadEntryAt(20).isShortSegment, 0) << breaker;
        for (int i = 0; i < 20; ++i) EXPECT_NE(LookAheadEntryAt(i).curveRadius, 0.0f) << breaker;
        for (int i = 20; i < g_LookAheadCount; ++i) EXPECT_EQ(LookAheadEntryAt(i).curveRadius, 0.0f) << breaker;
    }
}

// motionCode is the modal code left after the line, not the line's own: the G2 line expects G1.
struct ParseCase {
    const char* line;
    float endX;
    float endY;
    int isShort;
    int motionCode;
};

// Both locale tests run this same sequence. Each expected row depends on the rows before it, so
// inserting or moving a line changes the results that follow.
void LookAheadTest::ExpectEndPointsWorkedOutByHand() {
    // Program X is 11 - 10 = 1, so the first line travels 0.01 and is short. With the work offset
    // ignored it would travel about 10 and not be.
    g_AxisPosition[0] = 11.0f;  // program X 1 under the work offset
    g_WorkOffset[0] = 10.0f;
    g_LineCounter = 7;
    // L90 goes from (1.02, 0.03) to (1, 0), a length of 0.036 and still short. X2.01 travels just
    // 0.01 but is not short, because G0 is still in force.
    Buffer({"N10 g1 x1.01", "Y0.02", "G91", "X0.01 Y0.01", "L90 G1 X1 Y0", "G90", "G0 X2", "X2.01", "G01 X2.02",
            "G2 X3 Y0 I1", "Z5"});
    const ParseCase cases[] = {
        {"N10 G1 X1.01", 1.01f, 0.0f, 1, interp::kCodeG1},   // upper-cased, number skipped
        {"Y0.02", 1.01f, 0.02f, 1, interp::kCodeG1},         // modal G1
        {"G91", 1.01f, 0.02f, 0, interp::kCodeG1},
        {"X0.01 Y0.01", 1.02f, 0.03f, 1, interp::kCodeG1},   // incremental
        {"L90 G1 X1 Y0", 1.0f, 0.0f, 1, interp::kCodeG1},    // absolute for one line
        {"G90", 1.0f, 0.0f, 0, interp::kCodeG1},
        {"G0 X2", 2.0f, 0.0f, 0, interp::kCodeG0},
        {"X2.01", 2.01f, 0.0f, 0, interp::kCodeG0},          // modal G0
        {"G01 X2.02", 2.02f, 0.0f, 1, interp::kCodeG1},
        {"G2 X3 Y0 I1", 3.0f, 0.0f, 0, interp::kCodeG1},     // arcs are not modal here
        {"Z5", 3.0f, 0.0f, 0, interp::kCodeG1},              // no first-two-axes word
    };
    for (int i = 0; i < g_LookAheadCount; ++i) {
        const LookAheadEntry& entry = LookAheadEntryAt(i);
        // The buffered text itself is expected in upper case, so parsing rewrites the stored line.
        EXPECT_STREQ(LookAheadLineAt(i), cases[i].line);
        EXPECT_NEAR(entry.end[0], cases[i].endX, 1e-5f) << cases[i].line;
        EXPECT_NEAR(entry.end[1], cases[i].endY, 1e-5f) << cases[i].line;
        EXPECT_EQ(entry.isShortSegment, cases[i].isShort) << cases[i].line;
        EXPECT_EQ(entry.motionCode, cases[i].motionCode) << cases[i].line;
        // The line counter stands at 7, so the first buffered line is number 8.
        EXPECT_EQ(entry.lineNumber, i + 8) << cases[i].line;
    }
}

TEST_F(LookAheadTest, BufferedLinesGiveTheirEndPoints) { ExpectEndPointsWorkedOutByHand(); }

TEST_F(LookAheadTest, EndPointsKeepTheirDecimalsUnderADecimalCommaLocale) {
    // In such a locale the C library's number parsing stops at the point and would read X1.01 as
    // 1.
    testing_support::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale: " << comma.Why();
    ExpectEndPointsWorkedOutByHand();
}

TEST_F(LookAheadTest, ShiftDropsTheFirstEntry) {
    Buffer(Chain(Turns(3, 3.0f)));
    // Entry and text are copied before the shift, because the shift overwrites the places they
    // came from.
    const LookAheadEntry second = LookAheadEntryAt(1);
    const std::string secondLine = LookAheadLineAt(1);
    ShiftLookAhead(g_LookAheadCount);
    EXPECT_EQ(std::string(LookAheadLineAt(0)), secondLine);
    // Comparing the whole entry also catches a field that the shift leaves behind.
    EXPECT_EQ(std::memcmp(&LookAheadEntryAt(0), &second, sizeof second), 0);
}

}  // namespace
