// Straight-move job files written by others: run to the end positions their facts give,
// or stopped at the line whose words this controller does not take.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "data/settings/units.h"
#include "corpus_rig.h"

namespace corpustest {
namespace {

std::string StraightTestName(std::string file) {
    for (char& ch : file) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return file;
}

struct StraightCase {
    const char* file;
    double x, y, z;  // the end position in the units in force at the end
    int lastLine;    // the line the job ended on
};

// The facts of the corpus's own notes.
const StraightCase kStraightCases[] = {
    {"ugs-Xtinys-crlf.nc", 1.0, 0.0, 0.0, 6},
    {"ugs-comments.gcode", 30.0, 30.0, 30.0, 9},
    {"ugs-square-g90-g91.nc", 0.0, 0.0, 200.0, 105},
    {"ugs-serial_stress_test.gcode", 57.6740, 76.9049, 0.0, 372},
    {"ugs-designer.gcode", 29.1720, 145.4550, 5.0, 1363},
    {"camotics-slant_test.nc", 10.0, 5.0, 0.0, 20},
    {"camotics-compass-text.ngc", 34.5, 33.92, 5.0, 890},
    {"camotics-locket_inside.ngc", 24.8875, 0.0, 5.0, 6825},
    {"cncjs-tball.gcode", 156.0286, -29.8463, 5.0, 2708},
};

class CorpusStraightTest : public CorpusRunTest, public ::testing::WithParamInterface<StraightCase> {};

TEST_P(CorpusStraightTest, RunsToItsEndPosition) {
    const StraightCase& c = GetParam();
    const std::string path = CorpusFile("gcode", c.file);
    ASSERT_FALSE(path.empty()) << "corpus file missing from tests/testdata/corpus";
    const CorpusResult result = RunCorpusJob(path);
    EXPECT_EQ(result.error, 0) << result.errorText << " at line " << result.line;
    EXPECT_TRUE(result.drained);
    EXPECT_TRUE(result.stepLinesAgree);
    EXPECT_EQ(result.line, c.lastLine);
    const double expected[] = {c.x, c.y, c.z};
    for (int axis = 0; axis < e2etest::kAxes; ++axis) {
        EXPECT_NEAR(result.position[axis], expected[axis], 5e-5) << "axis " << axis;
        EXPECT_NEAR(result.cardPosition[axis], expected[axis], result.stepLength[axis] + 1e-6) << "axis " << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusStraightTest, ::testing::ValuesIn(kStraightCases),
                         [](const auto& info) { return StraightTestName(info.param.file); });

// Files with words this controller's language does not take: the job stops at the line
// that holds them, with the error the language gives.
struct RefusedCase {
    const char* file;
    int error;
    int line;
};

const RefusedCase kRefusedCases[] = {
    // G4 dwells X or D seconds; P is no word of the line: "G04P3" fails on the P.
    {"ugs-no_spaces.gcode", 3, 7},
    {"ugs-ruler.gcode", 3, 13},
    {"cncjs-jsdc-laser.gcode", 3, 20},
};

class CorpusRefusedTest : public CorpusRunTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(CorpusRefusedTest, StopsAtTheLineItCannotRun) {
    const RefusedCase& c = GetParam();
    const std::string path = CorpusFile("gcode", c.file);
    ASSERT_FALSE(path.empty()) << "corpus file missing from tests/testdata/corpus";
    const CorpusResult result = RunCorpusJob(path);
    EXPECT_EQ(result.error, c.error) << result.errorText;
    EXPECT_EQ(result.line, c.line);
    EXPECT_TRUE(result.drained);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusRefusedTest, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return StraightTestName(info.param.file); });

// The inch raster job begins "G90G20M03S2000": the unit change runs with the rest of its
// line once the machine has reached it, the spindle starts, and all 16,562 lines run in
// inches to the end.
TEST_F(CorpusRunTest, InchRasterJobRunsToItsEndFromItsUnitLine) {
    const std::string path = CorpusFile("gcode", "camotics-flower_mold.nc");
    ASSERT_FALSE(path.empty()) << "corpus file missing from tests/testdata/corpus";
    const CorpusResult result = RunCorpusJob(path);
    EXPECT_EQ(result.error, 0) << result.errorText << " at line " << result.line;
    EXPECT_EQ(result.line, 16562);
    EXPECT_EQ(result.currentUnit, app::kUnitInch);
    EXPECT_TRUE(result.stepLinesAgree);
    const double expected[] = {0.0, 0.0, 0.2};
    for (int axis = 0; axis < e2etest::kAxes; ++axis) {
        EXPECT_NEAR(result.position[axis], expected[axis], 5e-5) << "axis " << axis;
        EXPECT_NEAR(result.cardPosition[axis], expected[axis], result.stepLength[axis] + 1e-6) << "axis " << axis;
    }
}

}  // namespace
}  // namespace corpustest
