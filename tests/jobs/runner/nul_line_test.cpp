// A NUL byte in a job file ends the job with a syntax error at its line: nothing of that
// line or after it runs, and the job does not pass for finished.
#include <ostream>
#include <string>

#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "interp/state.h"
#include "runner_fixture.h"

namespace runnertest {
namespace {

struct NulCase {
    const char* name;
    std::string text;
    int line;   // the line the job ends at
    float x;    // where X stands then
    float y;
};

void PrintTo(const NulCase& c, std::ostream* out) { *out << c.name; }

class NulLineTest : public JobRunTest, public ::testing::WithParamInterface<NulCase> {};

TEST_P(NulLineTest, EndsTheJobWithASyntaxErrorAtItsLine) {
    const NulCase& c = GetParam();
    WriteFile("NUL.TAP", c.text);
    EXPECT_EQ(RunJob("NUL.TAP"), interp::kErrorSyntax);
    EXPECT_EQ(g_LineCounter, c.line);
    EXPECT_FLOAT_EQ(g_AxisPosition[0], c.x);
    EXPECT_FLOAT_EQ(g_AxisPosition[1], c.y);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NulLineTest,
    ::testing::Values(NulCase{"LineOfOnlyANul", std::string("G0 X1\n\0\nG0 X5\n", 14), 2, 1.0f, 0.0f},
                      NulCase{"NulInsideALine", std::string("G0 X1\nG0 X3\0Y2\nG0 X5\n", 20), 2, 1.0f, 0.0f},
                      NulCase{"NulOnTheLastLine", std::string("G0 X1 Y1\nG0 X2\0", 15), 2, 1.0f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace runnertest
