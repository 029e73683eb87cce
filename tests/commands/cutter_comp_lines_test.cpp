// What the compensation makes of a line: its kind, where it ends, the lines it refuses;
// and the commands that switch it.
#include "data/settings/current_tools.h"
#include "commands/arc_commands.h"
#include "data/settings/settings_workmodes.h"
#include "cutter_comp_fixture.h"

namespace interptest {
namespace {

// Feeds single lines to the shared g_CutterComp and looks at the entry each one leaves: its kind,
// its programmed end and its text. The engine has to be switched on with SetCutterComp before it
// takes lines. AddLine returns 1 even for a line it refuses, so the tests read g_LineError as
// well. The last tests run G41, G42 and G40 as whole lines and read the resulting side and radius
// back with GetCompensation.
struct KindCase {
    const char* line;
    int kind;
    float endX;  // the programmed end (the start is X5 Y0)
};

// Lets the test framework name a failing case by its line instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const KindCase& c) { return out << c.line; }

class CutterCompKindTest : public CutterCompTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(CutterCompKindTest, OnlyExactMoveWordsAndAxisWordsMove) {
    g_AxisPosition[0] = 5.0f;
    g_WorkOffset[0] = 2.0f;
    g_AxisPosition[0] += 2.0f;  // machine X7 is program X5
    // The modal motion that bare axis words take up: this is why "X9" and "Y3" come out as kind 1.
    g_MotionMode = interp::kCodeG1;
    g_CutterComp.SetCutterComp(1, 0.1f);
    ASSERT_EQ(g_CutterComp.AddLine(GetParam().line), 1);
    ASSERT_EQ(g_LineError, 0);
    // Lines that are no moves take an entry too, so they can be given back in their place among
    // the moves.
    ASSERT_EQ(g_CutterComp.EntryCount(), 1);
    const CutPathEntry& entry = g_CutterComp.Entry(0);
    EXPECT_EQ(entry.Kind, GetParam().kind);
    EXPECT_FLOAT_EQ(entry.ProgEnd[0], GetParam().endX);
    if (entry.Kind == cutcomp::kPassThrough) {
        EXPECT_STREQ(entry.Text, GetParam().line);
    }
}

// The numbers follow from program X5 and offset 2: "L91 G1 X1" ends at 5 + 1 = 6, "L90 X1" at 1,
// and "G53 X1" at 1 - 2 = -1. G53 is a rapid, kind 0, although the modal motion is G1. A line
// passed through leaves the end at 5 even when it has an X word.
INSTANTIATE_TEST_SUITE_P(
    Lines, CutterCompKindTest,
    ::testing::Values(
        // Codes that only begin like a move word pass through as themselves.
        KindCase{"G20", -1, 5.0f}, KindCase{"G21 X9", -1, 5.0f}, KindCase{"G28 Z0", -1, 5.0f},
        KindCase{"G04 X2", -1, 5.0f}, KindCase{"G4 X2", -1, 5.0f}, KindCase{"G10 X9", -1, 5.0f},
        KindCase{"G0.1 X9", -1, 5.0f}, KindCase{"G54", -1, 5.0f}, KindCase{"M3", -1, 5.0f},
        KindCase{"L110", -1, 5.0f}, KindCase{"(G1 X9)", -1, 5.0f}, KindCase{"", -1, 5.0f},
        // Moves, with two-digit codes alike, line numbers skipped, and the modal motion.
        KindCase{"G00 X9", 0, 9.0f}, KindCase{"N10 G01 X9", 1, 9.0f}, KindCase{"G02 X9 I2", 2, 9.0f},
        KindCase{"G3 X9 I2", 3, 9.0f}, KindCase{"X9", 1, 9.0f}, KindCase{"Y3", 1, 5.0f},
        // One-line distance modes; machine coordinates less the offsets.
        KindCase{"L91 G1 X1", 1, 6.0f}, KindCase{"L90 X1", 1, 1.0f}, KindCase{"G53 X1 Y1", 0, -1.0f}));

// The X ends run 1, 2, 5, 6, 2: G91 makes the second move 1 + 1, L90 makes only its own line
// absolute, the next X1 adds to 5, and G90 returns to absolute for X2.
TEST_F(CutterCompTest, DistanceModeLinesSetTheModeForTheLinesAfterThem) {
    g_CutterComp.SetCutterComp(1, 0.1f);
    for (const char* line : {"G1 X1", "G91", "X1", "L90 X5", "X1", "G90", "X2"}) {
        ASSERT_EQ(g_CutterComp.AddLine(line), 1) << line;
        ASSERT_EQ(g_LineError, 0) << line;
        // The five moves would not fit without this: a fourth move is an error while the first is
        // still held. The text given back does not matter here.
        for (const CompOutput& out : Drain()) (void)out;
    }
    std::vector<float> ends;
    for (int i = 0; i < g_CutterComp.EntryCount(); ++i) {
        // Skips held entries that are not moves, so the ends line up with the moves alone.
        if (g_CutterComp.Entry(i).Kind >= 0) ends.push_back(g_CutterComp.Entry(i).ProgEnd[0]);
    }
    // Moves are given back as they are known, so only the last ones are still held.
    ASSERT_GE(ends.size(), 2u);
    // Had L90 lasted beyond its line, this end would be 1 instead of 6.
    EXPECT_FLOAT_EQ(ends[ends.size() - 2], 6.0f);
    EXPECT_FLOAT_EQ(ends.back(), 2.0f);
}

struct ErrorCase {
    const char* line;
    int error;
};

std::ostream& operator<<(std::ostream& out, const ErrorCase& c) { return out << c.line; }

class CutterCompErrorTest : public CutterCompTest, public ::testing::WithParamInterface<ErrorCase> {};

// A good move to X10 is held first; the refused line must leave that entry alone and add none of
// its own.
TEST_P(CutterCompErrorTest, RefusesWhatItCannotOffset) {
    g_CutterComp.SetCutterComp(1, 0.1f);
    ASSERT_EQ(g_CutterComp.AddLine("G1 X10"), 1);
    EXPECT_EQ(g_CutterComp.AddLine(GetParam().line), 1);
    EXPECT_EQ(g_LineError, GetParam().error);
    EXPECT_EQ(g_CutterComp.EntryCount(), 1);
}

// The radius cases start from X10 Y0. To X15 the chord is 5, longer than the diameter of 2, so no
// such arc exists. Back to X10 Y0 the chord is 0, which leaves the centre undetermined.
INSTANTIATE_TEST_SUITE_P(Lines, CutterCompErrorTest,
                         ::testing::Values(ErrorCase{"G2 X12 Y0 I1 K1", interp::kErrorCutCompHelical},
                                           ErrorCase{"L11 X1", interp::kErrorCutCompAxisMaps},
                                           ErrorCase{"L12", interp::kErrorCutCompAxisMaps},
                                           ErrorCase{"L13 X1", interp::kErrorCutCompAxisMaps},
                                           ErrorCase{"G2 X15 Y0 R1", interp::kErrorArcRadius},
                                           ErrorCase{"G3 X10 Y0 R1", interp::kErrorArcRadius}));

// Nothing is drained, so 2 moves and 97 other lines make 99 entries, the most the list takes. The
// hundredth line sets the error and is not stored.
TEST_F(CutterCompTest, AListFullOfLinesRefusesTheNextWithBufferFull) {
    g_CutterComp.SetCutterComp(1, 0.1f);
    ASSERT_EQ(g_CutterComp.AddLine("G1 X10"), 1);
    ASSERT_EQ(g_CutterComp.AddLine("G1 Y10"), 1);
    for (int line = 0; line < 97; ++line) ASSERT_EQ(g_CutterComp.AddLine("M3"), 1);
    EXPECT_EQ(g_LineError, 0);
    EXPECT_EQ(g_CutterComp.EntryCount(), 99);
    g_CutterComp.AddLine("M3");
    EXPECT_EQ(g_LineError, interp::kErrorCutCompBufferFull);
    EXPECT_EQ(g_CutterComp.EntryCount(), 99);
}

// Three moves can be held at once, but a fourth needs the first to have left. Whoever feeds the
// engine must therefore drain it between lines, as Offset does.
TEST_F(CutterCompTest, AMoveJoinedWithoutTheHeadGivenBackIsAnIntersectionError) {
    g_CutterComp.SetCutterComp(1, 0.1f);
    for (const char* line : {"G1 X10", "G1 Y10", "G1 X0"}) ASSERT_EQ(g_CutterComp.AddLine(line), 1);
    ASSERT_EQ(g_LineError, 0);
    g_CutterComp.AddLine("G1 Y0");
    EXPECT_EQ(g_LineError, interp::kErrorCutCompIntersection);
}

// The held move has no following move to meet, so it ends square to its own end point, at Y-0.1.
// The G40 line then comes out unchanged. Offset adds another G40 at the end, which yields no third
// line because compensation is already off.
TEST_F(CutterCompTest, G40WithAMoveGivesBackWhatIsHeldThenRunsTheLine) {
    const std::vector<CompOutput> outputs = Offset(1, 0.1f, {"G1 X10", "G40 G0 X0 Y0"});
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].line, "L90 G1 X10.0000 Y-0.1000 ");
    EXPECT_EQ(outputs[1].line, "G40 G0 X0 Y0");
    EXPECT_FALSE(g_CutterComp.IsActive());
    // Starting values that differ from the expected zeros, so the call must really write both.
    int code = -1;
    float radius = -1.0f;
    g_CutterComp.GetCompensation(&code, &radius);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(radius, 0.0f);
}

// The commands, run as lines.
TEST_F(CutterCompTest, G41AndG42TakeTheirSideAndOffsetAndG40SwitchesOff) {
    struct Case {
        const char* line;
        int code;
        float radius;
    };
    // The sign of the radius carries the side: O0.1 stays 0.1 for G41 and becomes -0.1 for G42,
    // while G40 clears code and radius.
    for (const Case& c : {Case{"G41 O0.1", 1, 0.1f}, Case{"G42 O0.1", 2, -0.1f}, Case{"G40", 0, 0.0f}}) {
        ASSERT_EQ(RunLine(c.line), 0) << c.line;
        int code = -1;
        float radius = -1.0f;
        g_CutterComp.GetCompensation(&code, &radius);
        EXPECT_EQ(code, c.code) << c.line;
        EXPECT_FLOAT_EQ(radius, c.radius) << c.line;
    }
    // A side setting of -1 flips the sign once more, so G41 now gives what G42 gave before.
    g_CutCompOptions.d = -1;
    ASSERT_EQ(RunLine("G41 O0.1"), 0);
    int code = -1;
    float radius = 0.0f;
    g_CutterComp.GetCompensation(&code, &radius);
    EXPECT_FLOAT_EQ(radius, -0.1f);
}

// The offset is half the change in diameter: (0.24 - 0.25) / 2 = -0.005 for G41, with the sign
// turned for G42. The steps build on each other, since the tool record and the engine keep their
// state from one line to the next.
TEST_F(CutterCompTest, WithoutOTheToolsWearIsTheOffset) {
    EXPECT_EQ(RunLine("G41"), 32);  // "Error - Tool Changer Not Enabled"
    g_ToolChanger1Present = 1;
    MakeRecords(0, 0, 3);
    PositionRecord& tool = g_PositionRecords[ToolRecordIndex(3)];
    tool.nominalDiameter = 0.25f;
    tool.actualDiameter = 0.24f;
    g_CurrentTool[0] = 3;
    struct Case {
        const char* line;
        float radius;
    };
    for (const Case& c : {Case{"G41", -0.005f}, Case{"G42", 0.005f}}) {
        ASSERT_EQ(RunLine(c.line), 0) << c.line;
        int code = -1;
        float radius = 0.0f;
        g_CutterComp.GetCompensation(&code, &radius);
        EXPECT_NEAR(radius, c.radius, 1e-7) << c.line;
    }
    // Read after G42 has run: the record keeps the plain half difference, and only the engine's
    // radius takes the sign of the side.
    EXPECT_NEAR(tool.compensation, -0.005f, 1e-7);
    g_CurrentTool[0] = 4;  // beyond the library: no offset, so compensation stays off
    // Not an error: the line succeeds, and the compensation left on by the G42 before it is
    // switched off.
    ASSERT_EQ(RunLine("G41"), 0);
    EXPECT_FALSE(g_CutterComp.IsActive());
    // A tool that exists but has no measured diameter is treated like one beyond the library.
    tool.actualDiameter = interp::kUnsetValue;
    g_CurrentTool[0] = 3;
    ASSERT_EQ(RunLine("G41"), 0);
    EXPECT_FALSE(g_CutterComp.IsActive());
}

}  // namespace
}  // namespace interptest
