// Straight-move job files written by others run to the end positions their facts give.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "corpus_rig.h"

namespace corpustest {
namespace {

struct StraightCase {
    const char* file;
    double x, y, z;  // the end position in the units in force at the end
    int lastLine;    // the line the job ended on; 0 not checked
};

// The facts of the corpus's own notes.
const StraightCase kStraightCases[] = {
    {"ugs-serial_stress_test.gcode", 57.6740, 76.9049, 0.0, 0},
};

class CorpusStraightTest : public CorpusRunTest, public ::testing::WithParamInterface<StraightCase> {};

TEST_P(CorpusStraightTest, RunsToItsEndPosition) {
    const StraightCase& c = GetParam();
    const std::string path = CorpusFile("gcode", c.file);
    if (path.empty()) GTEST_SKIP() << "no corpus on this machine";
    const CorpusResult result = RunCorpusJob(path);
    EXPECT_EQ(result.error, 0) << result.errorText << " at line " << result.line;
    EXPECT_TRUE(result.drained);
    if (c.lastLine != 0) {
        EXPECT_EQ(result.line, c.lastLine);
    }
    const double expected[] = {c.x, c.y, c.z};
    for (int axis = 0; axis < e2etest::kAxes; ++axis) {
        EXPECT_NEAR(result.position[axis], expected[axis], 5e-5) << "axis " << axis;
        EXPECT_NEAR(result.cardPosition[axis], expected[axis], result.stepLength[axis] + 1e-6) << "axis " << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusStraightTest, ::testing::ValuesIn(kStraightCases),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace corpustest
