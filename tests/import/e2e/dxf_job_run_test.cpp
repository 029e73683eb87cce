// A drawing written by others, converted for a two-axis machine and run through the job
// runner onto the engine on the simulated card: the card stays inside the drawing's box
// and reaches each of its sides.
#include <gtest/gtest.h>

#include <filesystem>

#include "import/dxf_to_gcode.h"
#include "import_job_run.h"

namespace importtest {
namespace {

constexpr char kLogo[] = MORVEX_SOURCE_DIR "/tests/testdata/corpus/dxf/r2007-camotics-buildbotics_logo.dxf";
// The facts' box of the drawing.
constexpr double kMinX = 0.0, kMinY = 0.0, kMaxX = 73.7611, kMaxY = 73.6851;

class DxfJobRunTest : public ImportJobRunTest {};

TEST_F(DxfJobRunTest, LogoConvertedForTwoAxesRunsInsideItsBoxToEachSide) {
    ASSERT_TRUE(std::filesystem::exists(kLogo)) << "corpus file missing from tests/testdata/corpus/dxf";
    import::CDxfToGcode converter;
    ASSERT_EQ(ConvertInto(converter, kLogo, "LOGO.TAP", TwoAxisSettings(1000.0f)), 1);

    const ReachedJob job = RunWatchingXY("LOGO.TAP");
    const corpustest::CorpusResult& result = job.result;
    const double* low = job.low;
    const double* high = job.high;
    EXPECT_EQ(result.error, 0) << result.errorText << " at line " << result.line;
    EXPECT_TRUE(result.drained);
    EXPECT_TRUE(result.stepLinesAgree);
    // 1400 mm of curves at 1000 mm/min take at least 84 s of card time.
    EXPECT_GT(result.cardSeconds, 84.0);
    const double boxLow[2] = {kMinX, kMinY};
    const double boxHigh[2] = {kMaxX, kMaxY};
    for (int axis = 0; axis < 2; ++axis) {
        SCOPED_TRACE("axis " + std::to_string(axis));
        const double slack = kChordTolerance + result.stepLength[axis];
        EXPECT_GE(low[axis], boxLow[axis] - slack);
        EXPECT_LE(high[axis], boxHigh[axis] + slack);
        EXPECT_NEAR(low[axis], boxLow[axis], 0.05);
        EXPECT_NEAR(high[axis], boxHigh[axis], 0.05);
    }
}

}  // namespace
}  // namespace importtest
