// Compensated paths: what the engine gives back for small programs, against a golden
// listing each and against the points worked out by hand for the same programs.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <utility>
#include <sstream>

#include "cutter_comp_fixture.h"

namespace interptest {
namespace {

constexpr int kG41 = 1;
constexpr int kG42 = 2;

struct PathCase {
    const char* name;  // the golden file's name
    int code;
    float radius;      // as the command passes it: +O for G41, -O for G42
    std::vector<std::string> lines;
    int leadIn = 0;    // "CUTCOMP=" T
    int side = 1;      // "CUTCOMP=" D
};

std::ostream& operator<<(std::ostream& out, const PathCase& c) { return out << c.name; }

const std::vector<PathCase>& PathCases() {
    static const std::vector<PathCase> cases = {
        {"line_g41", kG41, 0.1f, {"G1 X10 Y0 F600"}},
        {"line_g42", kG42, -0.1f, {"G1 X10 Y0"}},
        {"line_g41_side_swapped", kG41, 0.1f, {"G1 X10 Y0"}, 0, -1},
        {"square_outside", kG41, 0.1f, {"G1 X10 Y0", "Y10", "X0", "Y0"}},
        {"square_inside", kG42, -0.1f, {"G1 X10 Y0", "Y10", "X0", "Y0"}},
        {"narrow_v_left_turn", kG41, 0.1f, {"G1 X10 Y0", "G1 X0 Y1", "G1 X0 Y5"}},
        {"narrow_v_right_turn", kG42, -0.1f, {"G1 X10 Y0", "G1 X0 Y-1", "G1 X0 Y-5"}},
        {"reversal_short_gap", kG41, 0.025f, {"G1 X10", "G1 X0"}},
        {"reversal_long_gap", kG41, 0.25f, {"G1 X10", "G1 X0"}},
        {"bump_narrower_than_tool", kG41, 1.0f, {"G1 X10", "G1 Y0.5", "G1 X10.5", "G1 Y0", "G1 X20"}},
        {"lines_between_moves", kG41, 0.1f, {"G1 X5", "G1 X5 Z-1", "M3", "G1 X10", "G04 X2", "G1 Y5"}},
        {"arc_offset_and_collapsed", kG41, 0.1f, {"G3 X0 Y2 I0 J1", "G2 X2 Y2 R1", "G1 X2 Y5"}},
        {"arc_swallowed_by_radius", kG41, 1.0f, {"G2 X2 Y0 I1 J0", "G1 X2 Y5"}},
        {"lead_in", kG41, 0.1f, {"G1 X10 Y0", "G1 X10 Y10"}, 1},
    };
    return cases;
}

std::string GoldenPath(const std::string& name) {
    return std::string(MORVEX_SOURCE_DIR) + "/tests/testdata/cutter_comp/" + name + ".txt";
}

class CutterCompPathTest : public CutterCompTest, public ::testing::WithParamInterface<PathCase> {
protected:
    std::vector<CompOutput> OffsetCase(const PathCase& c) {
        g_CutCompOptions.t = c.leadIn;
        g_CutCompOptions.d = c.side;
        return Offset(c.code, c.radius, c.lines);
    }
};

TEST_P(CutterCompPathTest, GivesBackTheGoldenLines) {
    const PathCase& c = GetParam();
    const std::vector<CompOutput> outputs = OffsetCase(c);
    ASSERT_EQ(g_LineError, 0);
    const std::string listing = Listing(outputs);
    const std::string path = GoldenPath(c.name);
    if (std::getenv("UPDATE_GOLDEN") != nullptr) {
        std::ofstream(path, std::ios::binary) << listing;
    }
    std::ifstream golden(path, std::ios::binary);
    ASSERT_TRUE(golden.good()) << path << " is missing (UPDATE_GOLDEN=1 writes it)";
    std::ostringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(listing, expected.str());
}

INSTANTIATE_TEST_SUITE_P(Programs, CutterCompPathTest, ::testing::ValuesIn(PathCases()),
                         [](const auto& info) { return std::string(info.param.name); });

const PathCase& PathCaseNamed(const std::string& name) {
    for (const PathCase& c : PathCases()) {
        if (name == c.name) return c;
    }
    throw std::runtime_error(name);
}

// The compensated end points of the moves given back, in order (joining moves too).
struct EndPoint {
    int result;
    double x;
    double y;
};

class CutterCompHandTest : public CutterCompTest {
protected:
    std::vector<EndPoint> Ends(const std::string& name) {
        const PathCase& c = PathCaseNamed(name);
        g_CutCompOptions.t = c.leadIn;
        g_CutCompOptions.d = c.side;
        std::vector<EndPoint> ends;
        for (const CompOutput& out : Offset(c.code, c.radius, c.lines)) {
            if (out.line.rfind("L90 G", 0) == 0) ends.push_back({out.result, Word(out.line, 'X'), Word(out.line, 'Y')});
        }
        return ends;
    }

    static void ExpectEnds(const std::vector<EndPoint>& got, const std::vector<EndPoint>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].result, want[i].result) << "line " << i;
            EXPECT_NEAR(got[i].x, want[i].x, 1e-4) << "line " << i;
            EXPECT_NEAR(got[i].y, want[i].y, 1e-4) << "line " << i;
        }
    }
};

TEST_F(CutterCompHandTest, AStraightMoveIsOffsetToTheSideTheCommandAndTheSettingChoose) {
    const std::vector<CompOutput> g41 = Offset(kG41, 0.1f, {"G1 X10 Y0 F600"});
    ASSERT_EQ(g41.size(), 1u);
    EXPECT_EQ(g41[0].result, cutcomp::kOutputShown);
    EXPECT_EQ(g41[0].line, "L90 G1 X10.0000 Y-0.1000 F600.0 ");
    EXPECT_EQ(g41[0].shown, "G1 X10 Y0 F600");
    ExpectEnds(Ends("line_g42"), {{1, 10.0, 0.1}});
    ExpectEnds(Ends("line_g41_side_swapped"), {{1, 10.0, 0.1}});
}

TEST_F(CutterCompHandTest, SquareCornersAreSharpOutsideAndInside) {
    ExpectEnds(Ends("square_outside"), {{1, 10.1, -0.1}, {1, 10.1, 10.1}, {1, -0.1, 10.1}, {1, -0.1, 0.0}});
    ExpectEnds(Ends("square_inside"), {{1, 9.9, 0.1}, {1, 9.9, 9.9}, {1, 0.1, 9.9}, {1, 0.1, 0.0}});
}

TEST_F(CutterCompHandTest, ANarrowVGetsAJoiningArcOfTheToolRadiusRoundItsCorner) {
    for (const char* name : {"narrow_v_left_turn", "narrow_v_right_turn"}) {
        const PathCase& c = PathCaseNamed(name);
        const std::vector<CompOutput> outputs = Offset(c.code, c.radius, c.lines);
        ASSERT_GE(outputs.size(), 2u) << name;
        // The first side runs (shown with the joining move that follows it).
        const double side = c.code == kG41 ? -0.1 : 0.1;
        EXPECT_EQ(outputs[0].result, cutcomp::kOutputHidden) << name;
        EXPECT_NEAR(Word(outputs[0].line, 'Y'), side, 1e-4) << name;
        // The arc: about the corner (10, 0), from (10, -0.1) or (10, 0.1), to the second
        // side's offset start, at the tool radius.
        const CompOutput& join = outputs[1];
        EXPECT_EQ(join.line.substr(0, 7), c.code == kG41 ? "L90 G3 " : "L90 G2 ") << name;
        EXPECT_EQ(join.result, cutcomp::kOutputShown) << name;
        EXPECT_EQ(join.shown, "") << name;
        EXPECT_NEAR(Word(join.line, 'I'), 0.0, 1e-4) << name;
        EXPECT_NEAR(Word(join.line, 'J'), -side, 1e-4) << name;
        const double normal = 0.1 / std::sqrt(101.0);
        EXPECT_NEAR(Word(join.line, 'X'), 10.0 + normal, 1e-4) << name;
        EXPECT_NEAR(std::abs(Word(join.line, 'Y')), 10.0 * normal, 1e-4) << name;
    }
}

TEST_F(CutterCompHandTest, AReversalIsBridgedStraightUpToTheLimitAndByAnArcBeyond) {
    ExpectEnds(Ends("reversal_short_gap"), {{2, 10.0, -0.025}, {1, 10.0, 0.025}, {1, 0.0, 0.025}});
    const std::vector<CompOutput> outputs = Offset(kG41, 0.25f, {"G1 X10", "G1 X0"});
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[1].line, "L90 G3 X10.0000 Y0.2500 I0.0000 J0.2500 ");
}

TEST_F(CutterCompHandTest, AMoveTheOffsetTurnsBackwardsIsShownButNotRun) {
    const PathCase& c = PathCaseNamed("bump_narrower_than_tool");
    const std::vector<CompOutput> outputs = Offset(c.code, c.radius, c.lines);
    int dropped = 0;
    for (const CompOutput& out : outputs) {
        if (out.result != cutcomp::kOutputShowOnly) continue;
        ++dropped;
        EXPECT_EQ(out.shown, "G1 X10.5");
    }
    EXPECT_EQ(dropped, 1);
    // Under the bump the tool goes straight across; the path still ends 1 below X20.
    EXPECT_NEAR(Word(outputs.back().line, 'X'), 20.0, 1e-4);
    EXPECT_NEAR(Word(outputs.back().line, 'Y'), -1.0, 1e-4);
}

TEST_F(CutterCompHandTest, LinesBetweenMovesPassThroughAndKeepTheirAxes) {
    const std::vector<CompOutput> outputs = Offset(kG41, 0.1f, {"G1 X5", "G1 X5 Z-1", "M3", "G1 X10", "G04 X2", "G1 Y5"});
    std::vector<std::string> passed;
    for (const CompOutput& out : outputs) {
        if (out.line.rfind("L90", 0) != 0) passed.push_back(out.line);
    }
    // X is not moved by the second line, so only its Z word is left; a dwell is no move.
    EXPECT_EQ(passed, (std::vector<std::string>{"G1 Z-1", "M3", "G04 X2"}));
    // The moves after it name no Z: Z stays where that line (or any line between) put it.
    EXPECT_EQ(outputs.back().line.find('Z'), std::string::npos) << outputs.back().line;
}

// Only the plane's axes are offset; another axis is named when its line names it.
TEST_F(CutterCompHandTest, AMoveNamesTheOtherAxesItsLineNames) {
    const std::vector<CompOutput> outputs = Offset(kG41, 0.1f, {"G1 X10 Z-2", "G1 Y10", "G1 X0 Z-3", "G1 Y0"});
    ASSERT_GE(outputs.size(), 3u);
    EXPECT_NEAR(Word(outputs[0].line, 'Z'), -2.0, 1e-6) << outputs[0].line;
    EXPECT_EQ(outputs[1].line.find('Z'), std::string::npos) << outputs[1].line;
    EXPECT_NEAR(Word(outputs[2].line, 'Z'), -3.0, 1e-6) << outputs[2].line;
}

TEST_F(CutterCompHandTest, ArcsAreOffsetRoundTheirCentreAndCollapseWhenTheRadiusSwallowsThem) {
    const std::vector<CompOutput> arcs = Offset(kG41, 0.1f, {"G3 X0 Y2 I0 J1"});
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].line, "L90 G3 X0.0000 Y2.1000 I0.0000 J1.1000 ");
    ResetCutterComp();
    // A radius word gives the centre G2 would: (1, 0), half way.
    const std::vector<CompOutput> radius = Offset(kG41, 0.1f, {"G2 X2 Y0 R1"});
    ASSERT_EQ(radius.size(), 1u);
    EXPECT_EQ(radius[0].line, "L90 G2 X1.9000 Y0.0000 I0.9000 J0.0000 ");
    ResetCutterComp();
    const std::vector<CompOutput> swallowed = Offset(kG41, 1.0f, {"G2 X2 Y0 I1 J0"});
    ASSERT_EQ(swallowed.size(), 1u);
    EXPECT_EQ(swallowed[0].line, "L90 G1 X2.0000 Y-1.0000 ");
}

TEST_F(CutterCompHandTest, TheLeadInGoesToTheFirstMovesOffsetStartUnshown) {
    g_CutCompOptions.t = 1;
    const std::vector<CompOutput> outputs = Offset(kG41, 0.1f, {"G1 X10 Y0"});
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].result, cutcomp::kOutputHidden);
    EXPECT_EQ(outputs[0].line, "L90 G1 X0.0000 Y-0.1000");
    EXPECT_EQ(outputs[1].line, "L90 G1 X10.0000 Y-0.1000 ");
}

TEST_F(CutterCompHandTest, AHeadMoveWaitsForTheTwoMovesAfterIt) {
    g_CutterComp.SetCutterComp(kG41, 0.1f);
    for (const char* line : {"G1 X10\n", "M3\n", "G1 Y10\n"}) {
        ASSERT_EQ(g_CutterComp.AddLine(line), 1);
        EXPECT_TRUE(Drain().empty()) << line;
    }
    ASSERT_EQ(g_CutterComp.AddLine("G1 X0\n"), 1);
    const std::vector<CompOutput> outputs = Drain();
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].line, "L90 G1 X10.1000 Y-0.1000 ");
    // The line after it waits with the next move, for the move after that.
    char peek[cutcomp::kTextSize];
    ASSERT_EQ(g_CutterComp.PeekOutputLine(peek), 1);
    EXPECT_EQ(StripEnd(peek), "M3");
}

TEST_F(CutterCompHandTest, OffFromTheStartTakesNoLine) {
    EXPECT_EQ(g_CutterComp.AddLine("G1 X10\n"), 0);
    EXPECT_EQ(g_CutterComp.EntryCount(), 0);
    g_CutterComp.SetCutterComp(kG41, 0.1f);
    g_CutterComp.Reset();
    EXPECT_FALSE(g_CutterComp.IsActive());
}

// A short move the offset reverses is dropped and its neighbours, running almost the same
// way, are joined: turned so that their directions lie either side of 0 degrees, the
// join must see the same small turn, not one of almost a whole circle.
TEST_F(CutterCompHandTest, AJoinAcrossNoughtDegreesTurnsTheShortWay) {
    const auto program = [](double degrees) {
        const double a = degrees * std::numbers::pi / 180.0;
        std::vector<std::string> lines;
        for (const auto& [x, y] : {std::pair{10.0, 0.0}, {9.8, 0.05}, {20.0, 0.1}, {20.0, 5.0}}) {
            char line[64];
            std::snprintf(line, sizeof line, "G1 X%.6f Y%.6f", x * std::cos(a) - y * std::sin(a),
                          x * std::sin(a) + y * std::cos(a));
            lines.emplace_back(line);
        }
        return lines;
    };
    std::vector<int> results[2];
    int index = 0;
    for (const double degrees : {0.0, -0.2}) {
        ResetCutterComp();
        for (const CompOutput& out : Offset(1, 1.0f, program(degrees))) results[index].push_back(out.result);
        ++index;
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_NE(std::find(results[0].begin(), results[0].end(), cutcomp::kOutputShowOnly), results[0].end());
}

}  // namespace
}  // namespace interptest
