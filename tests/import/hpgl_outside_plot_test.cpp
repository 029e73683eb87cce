// A plot written by another program: gnuplot's HPGL terminal draws a known shape, with its
// device escapes, scaling and one command a line as it writes them, and the job's feed
// moves must cover the same box as the plotted shape.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "gcode_evaluator.h"
#include "hpgl_fixture.h"

namespace importtest {
namespace {

// gnuplot maps its ranges onto the user units its SC command declares: 0 to 10,000 across,
// 0 to 7,500 up; 10 drawing units each way make 1,000 and 750 plot units per unit.
constexpr double kPlotUnitsPerInch = 1016.0;
constexpr double kXPerUnit = 1000.0;
constexpr double kYPerUnit = 750.0;

class HpglOutsidePlotTest : public HpglTest {};

TEST_F(HpglOutsidePlotTest, APlotFromGnuplotConvertsWithTheBoxOfTheDrawing) {
    // The set-up installs gnuplot; a machine without it must fail here, not skip.
    ASSERT_EQ(std::system("command -v gnuplot > /dev/null 2>&1"), 0) << "gnuplot is not installed";
    const std::string plotFile = folder_ / "gnuplot.plt";
    const std::string script = folder_.Write(
        "plot.gp",
        "set terminal hpgl\nset output '" + plotFile +
            "'\nunset border\nunset tics\nunset key\nset margins 0,0,0,0\nset xrange [0:10]\nset yrange [0:10]\n"
            "plot '-' with lines, '-' with lines\n2 2\n8 2\n8 6\n2 6\n2 2\ne\n3 3\n7 3\n5 5\n3 3\ne\n");
    ASSERT_EQ(std::system(("gnuplot '" + script + "'").c_str()), 0);
    std::ifstream in(plotFile, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string plot = bytes.str();
    ASSERT_NE(plot.find("PD"), std::string::npos) << plot;
    ASSERT_NE(plot.find('\033'), std::string::npos) << "the plotter's escapes come first";

    std::string job;
    ASSERT_EQ(ConvertPlot(plot, TwoAxisSettings(), &job), 1);
    const FeedMeasure m = MeasureFeedMoves(job);
    ASSERT_TRUE(m.ok) << m.problem;
    // The square holds the triangle; gnuplot ends a line one plot unit short of its far edge.
    const double tolerance = 1.5 / kPlotUnitsPerInch;
    EXPECT_NEAR(m.minX, 2 * kXPerUnit / kPlotUnitsPerInch, tolerance) << job;
    EXPECT_NEAR(m.maxX, 8 * kXPerUnit / kPlotUnitsPerInch, tolerance);
    EXPECT_NEAR(m.minY, 2 * kYPerUnit / kPlotUnitsPerInch, tolerance);
    EXPECT_NEAR(m.maxY, 6 * kYPerUnit / kPlotUnitsPerInch, tolerance);
    const double square = 2 * (6 * kXPerUnit + 4 * kYPerUnit) / kPlotUnitsPerInch;
    EXPECT_GT(m.length, square) << "the triangle is cut too";
}

}  // namespace
}  // namespace importtest
