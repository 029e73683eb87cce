// A plot written as one line of commands, converted for a two-axis machine and run through
// the job runner onto the engine on the simulated card: the card stays inside the plot's
// box and reaches each of its sides.
#include <gtest/gtest.h>

#include <filesystem>

#include "import/hpgl_to_gcode.h"
#include "import_job_run.h"

namespace importtest {
namespace {

// A 2 by 2 square from (1, 1) and a circle of radius 0.5 about (3, 2), in plotter units.
constexpr char kPlot[] = "IN;SP1;PU1016,1016;PD;PR2032,0,0,2032,-2032,0,0,-2032;PU3048,2032;CI508;PU0,0;SP0;";
constexpr double kPlotMinX = 1.0, kPlotMinY = 1.0, kPlotMaxX = 3.5, kPlotMaxY = 3.0;

class HpglJobRunTest : public ImportJobRunTest {};

TEST_F(HpglJobRunTest, OneLinePlotConvertedForTwoAxesRunsInsideItsBoxToEachSide) {
    const std::string plot = folder_.Write("PLOT.PLT", kPlot);
    import::CHpglToGcode converter;
    ASSERT_EQ(ConvertInto(converter, plot, "PLOT.TAP", TwoAxisSettings(100.0f)), 1);

    // The rapid move from the origin to the first cut counts too: the low sides are the
    // origin's.
    const ReachedJob job = RunWatchingXY("PLOT.TAP");
    const corpustest::CorpusResult& result = job.result;
    const double* low = job.low;
    const double* high = job.high;
    EXPECT_EQ(result.error, 0) << result.errorText << " at line " << result.line;
    EXPECT_TRUE(result.drained);
    EXPECT_TRUE(result.stepLinesAgree);
    // 11.14 units of cuts at 100 units/min take at least 6.6 s of card time.
    EXPECT_GT(result.cardSeconds, 6.6);
    const double boxHigh[2] = {kPlotMaxX, kPlotMaxY};
    for (int axis = 0; axis < 2; ++axis) {
        SCOPED_TRACE("axis " + std::to_string(axis));
        const double slack = kChordTolerance + result.stepLength[axis];
        EXPECT_GE(low[axis], -slack);
        EXPECT_LE(high[axis], boxHigh[axis] + slack);
        EXPECT_NEAR(high[axis], boxHigh[axis], 0.05);
    }
}

}  // namespace
}  // namespace importtest
