// Arc job files written by others run on the sample machine to the end positions their
// facts give: every arc through its chords in the temporary program, onto the card.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "data/settings/settings_gcode.h"
#include "corpus_rig.h"

namespace corpustest {
namespace {

struct ArcCase {
    const char* group;
    const char* file;
    double x, y, z;  // the end position in the units in force at the end
    // The first line as written, which the sample machine refuses whole (a unit change and
    // the work mode G54 both wait for the line's end); the job runs with its G54 on a line
    // of its own instead. Empty: the file runs as it is.
    const char* splitFirstLine = "";
};

// The facts of the corpus's own notes. Left out: ugs-g17-g18-g19.gcode, whose R arcs in
// G18 and G19 are XY arcs here (a radius arc always lies in the XY plane); and
// gcode-extra/ugs-circle-m0.gcode, whose first line holds a unit change, the work mode
// G54 and the program stop M0, three commands that each wait for the line's end.
const ArcCase kArcCases[] = {
    {"gcode", "cncjs-arc-xz-plane.gcode", 20.0, 0.0, 0.0},
    {"gcode", "cncjs-arc-yz-plane.gcode", 0.0, 20.0, 0.0},
    {"gcode", "cncjs-g2-arc.gcode", 10.0, 10.0, 0.0},
    {"gcode", "cncjs-circle.gcode", 0.0, 0.0, 5.0, "G17 G21 G90 G94 G54"},
    {"gcode", "cncjs-circle-inch.gcode", 0.0, 0.0, 0.25, "G17 G20 G90 G94 G54"},
    {"gcode", "ugs-arc_rword_test.gcode", 0.0, 0.0, 0.25},
    {"gcode", "ugs-spiral.gcode", 0.0, 0.0, 0.0},
};

// A test name from a file name.
std::string TestName(std::string name) {
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

class ArcCorpusRun : public CorpusRunTest {
protected:
    // The job of `c` at `path`, with its first line split when the case asks for it.
    CorpusResult RunArcCase(const ArcCase& c, const std::string& path) {
        const std::string first = c.splitFirstLine;
        if (first.empty()) return RunCorpusJob(path);
        std::ifstream original(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
        const std::size_t work = first.rfind(" G54");
        if (text.compare(0, first.size(), first) != 0 || work == std::string::npos) {
            ADD_FAILURE() << path << " does not begin with " << first;
            return {};
        }
        text.replace(0, first.size(), first.substr(0, work) + "\nG54");
        WriteFile("SPLIT.NC", text);
        return RunJobText("SPLIT.NC");
    }
};

class ArcCorpusTest : public ArcCorpusRun, public ::testing::WithParamInterface<ArcCase> {};

TEST_P(ArcCorpusTest, RunsToItsEndPosition) {
    const ArcCase& c = GetParam();
    const std::string path = CorpusFile(c.group, c.file);
    ASSERT_FALSE(path.empty()) << "corpus file missing from tests/testdata/corpus";
    const CorpusResult result = RunArcCase(c, path);
    EXPECT_EQ(result.error, 0) << result.errorText << " at line " << result.line;
    EXPECT_TRUE(result.drained);
    const double expected[] = {c.x, c.y, c.z};
    for (int axis = 0; axis < e2etest::kAxes; ++axis) {
        EXPECT_NEAR(result.position[axis], expected[axis], 5e-5) << "axis " << axis;
        EXPECT_NEAR(result.cardPosition[axis], expected[axis], result.stepLength[axis] + 1e-6) << "axis " << axis;
    }
}

TEST_F(CorpusRunTest, ArcInTheXzPlaneTurnsClockwiseAsSeenFromBelow) {
    // G2 from X0 Z20 about the origin to X20 Z0: in the X, Z plane the arc turns clockwise
    // with X to the right and Z up, the short way through X14.14 Z14.14, where a reading
    // seen from +Y would go the long way round through X-20 and Z-20. The end is the same.
    const std::string path = CorpusFile("gcode", "cncjs-arc-xz-plane.gcode");
    ASSERT_FALSE(path.empty()) << "corpus file missing from tests/testdata/corpus";
    ASSERT_EQ(RunCorpusJob(path).error, 0);
    std::ifstream chords(folder_ / "CNC.TMP");
    std::string line;
    int points = 0;
    while (std::getline(chords, line) && line != "~M99") {
        if (line.rfind("L90 G1", 0) != 0) continue;
        float x = 0.0f;
        float z = 0.0f;
        ASSERT_EQ(std::sscanf(line.c_str(), "L90 G1X%fZ%f", &x, &z), 2) << line;
        EXPECT_NEAR(std::hypot(x, z), 20.0f, 1e-3f) << line;
        EXPECT_GE(x, -1e-4f) << line;
        EXPECT_GE(z, -1e-4f) << line;
        ++points;
    }
    // The tolerance rule: a step of 2 acos(1 - 0.0005 / 20) = 0.81 degrees, 112 chords.
    EXPECT_EQ(points, 112);
}

// The CamBam file writes its feed before the axis words ("G1 F800.0 X40.538 Y97.8251",
// "G3 F800.0 X7.6803 Y23.4408 I-0.2899 J-0.4073"): the words still belong to the move,
// and the 5,748 arcs run to the end the facts give.
TEST_F(CorpusRunTest, CamBamArcsRunToTheirEndWithTheFeedWordsFirst) {
    const std::string path = CorpusFile("gcode", "ugs-Gates_combined_R12-crlf.nc");
    ASSERT_FALSE(path.empty()) << "corpus file missing from tests/testdata/corpus";
    const CorpusResult result = RunCorpusJob(path);
    EXPECT_EQ(result.error, 0) << result.errorText << " at line " << result.line;
    EXPECT_EQ(result.line, 15960);
    EXPECT_TRUE(result.drained);
    const double expected[] = {109.4789, 19.2437, 3.0};
    for (int axis = 0; axis < e2etest::kAxes; ++axis) {
        EXPECT_NEAR(result.position[axis], expected[axis], 5e-5) << "axis " << axis;
        EXPECT_NEAR(result.cardPosition[axis], expected[axis], result.stepLength[axis] + 1e-6) << "axis " << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, ArcCorpusTest, ::testing::ValuesIn(kArcCases), [](const auto& info) {
    return TestName(info.param.file);
});

// Chains of short segments written by others, with curve detection on: the look-ahead
// reads ahead in the job file, the runs it finds slow their lines down, and the jobs
// still end where their facts say.
const ArcCase kChainCases[] = {
    {"gcode", "ugs-serial_stress_test.gcode", 57.6740, 76.9049, 0.0},
    {"gcode", "camotics-locket_inside.ngc", 24.8875, 0.0, 5.0},
};

class CurveDetectionCorpusTest : public ArcCorpusRun, public ::testing::WithParamInterface<ArcCase> {};

TEST_P(CurveDetectionCorpusTest, RunsToItsEndPosition) {
    const ArcCase& c = GetParam();
    const std::string path = CorpusFile(c.group, c.file);
    ASSERT_FALSE(path.empty()) << "corpus file missing from tests/testdata/corpus";
    g_LookAheadEnabled = 1;
    // Segments up to 1 mm count as short, so the runs of these files are found.
    g_LookAheadMaxLength = 1.0f;
    const CorpusResult result = RunArcCase(c, path);
    EXPECT_EQ(result.error, 0) << result.errorText << " at line " << result.line;
    EXPECT_TRUE(result.drained);
    const double expected[] = {c.x, c.y, c.z};
    for (int axis = 0; axis < e2etest::kAxes; ++axis) {
        EXPECT_NEAR(result.position[axis], expected[axis], 5e-5) << "axis " << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CurveDetectionCorpusTest, ::testing::ValuesIn(kChainCases), [](const auto& info) {
    return TestName(info.param.file);
});

}  // namespace
}  // namespace corpustest
