// Plots converted for a two-axis machine and run through the job runner onto the engine on
// the simulated card of the sample machine, which works in millimetres: the card stays
// inside the plot's box, reaches each of its sides, and cuts an inch as 25.4 mm.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/settings/units.h"
#include "import/hpgl_to_gcode.h"
#include "import_job_run.h"

namespace importtest {
namespace {

// A 2 by 2 inch square from (1, 1) and a circle of radius 0.5 inch about (3, 2), in plotter
// units.
constexpr char kPlot[] = "IN;SP1;PU1016,1016;PD;PR2032,0,0,2032,-2032,0,0,-2032;PA;PU3048,2032;CI508;PU0,0;SP0;";
constexpr double kPlotMaxXInches = 3.5, kPlotMaxYInches = 3.0;
constexpr double kMillimetresPerInch = 25.4;

class HpglJobRunTest : public ImportJobRunTest {};

TEST_F(HpglJobRunTest, OneLinePlotConvertedForTwoAxesRunsInsideItsBoxToEachSide) {
    ASSERT_EQ(g_CurrentUnit, app::kUnitMillimetre);
    const std::string plot = folder_.Write("PLOT.PLT", kPlot);
    import::CHpglToGcode converter;
    ASSERT_EQ(ConvertInto(converter, plot, "PLOT.TAP", TwoAxisSettings(2540.0f)), 1);

    // The rapid move from the origin to the first cut counts too: the low sides are the
    // origin's.
    const ReachedJob job = RunWatchingXY("PLOT.TAP");
    const corpustest::CorpusResult& result = job.result;
    const double* low = job.low;
    const double* high = job.high;
    EXPECT_EQ(result.error, 0) << result.errorText << " at line " << result.line;
    EXPECT_TRUE(result.drained);
    EXPECT_TRUE(result.stepLinesAgree);
    // 11.14 inches of cuts at 2540 mm/min take at least 6.6 s of card time.
    EXPECT_GT(result.cardSeconds, 6.6);
    const double boxHigh[2] = {kPlotMaxXInches * kMillimetresPerInch, kPlotMaxYInches * kMillimetresPerInch};
    for (int axis = 0; axis < 2; ++axis) {
        SCOPED_TRACE("axis " + std::to_string(axis));
        const double slack = kChordTolerance + result.stepLength[axis];
        EXPECT_GE(low[axis], -slack);
        EXPECT_LE(high[axis], boxHigh[axis] + slack);
        EXPECT_NEAR(high[axis], boxHigh[axis], 0.05 * kMillimetresPerInch);
    }
}

TEST_F(HpglJobRunTest, AnInchOfPlotCutsAsAnInchOnAMillimetreMachine) {
    ASSERT_EQ(g_CurrentUnit, app::kUnitMillimetre);
    const std::string plot = folder_.Write("INCH.PLT", "PU0,0;PD1016,0;");
    import::CHpglToGcode converter;
    ASSERT_EQ(ConvertInto(converter, plot, "INCH.TAP", TwoAxisSettings(1000.0f)), 1);
    const ReachedJob job = RunWatchingXY("INCH.TAP");
    EXPECT_EQ(job.result.error, 0) << job.result.errorText << " at line " << job.result.line;
    EXPECT_TRUE(job.result.drained);
    EXPECT_TRUE(job.result.stepLinesAgree);
    const double step = job.result.stepLength[0];
    // From the origin the job starts at; the first look comes after the first interrupt.
    EXPECT_GE(job.low[0], -step);
    EXPECT_NEAR(job.high[0], 25.4, step);
    EXPECT_NEAR(job.result.cardPosition[0], 25.4, step);
    EXPECT_NEAR(job.high[1] - job.low[1], 0.0, step);
}

}  // namespace
}  // namespace importtest
