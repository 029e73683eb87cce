// Which offsets the words of the offset commands reach: the scaling letters before the
// axes, axis words that pick the axes of G49 and G92, and stages the line runs them in.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "gcode_fixture.h"

namespace interptest {
namespace {

using Axes = std::array<float, 3>;

Axes Of(const float* values) { return {values[0], values[1], values[2]}; }

TEST_F(GcodeTest, ScalingLettersSetCentresAndFactorsOfTheirAxes) {
    struct Case {
        const char* line;
        Axes centre;
        Axes factor;
    };
    const Case cases[] = {
        {"G51 C2 X2 Y3", {2.0f, 2.0f, 0.0f}, {2.0f, 3.0f, 1.0f}},
        // C reaches only the axes that have a factor on the line.
        {"G51 C-1 Z0.5", {0.0f, 0.0f, -1.0f}, {1.0f, 1.0f, 0.5f}},
        {"G51 I1 J2 K3", {1.0f, 2.0f, 3.0f}, {1.0f, 1.0f, 1.0f}},
        // I, J and K win over C for their axes.
        {"G51 C5 I1 X2 Y2", {1.0f, 5.0f, 0.0f}, {2.0f, 2.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(RunLine("G50"), 0);
        ASSERT_EQ(RunLine(c.line), 0);
        EXPECT_EQ(Of(g_ScaleCentre), c.centre);
        EXPECT_EQ(Of(g_ScaleFactor), c.factor);
    }
}

TEST_F(GcodeTest, AxisWordsPickTheAxesOfG49AndG92) {
    struct Case {
        const char* line;
        Axes work;
        Axes local;
    };
    // The machine at (4, 5, 6), every work offset 1 before each line.
    const Case cases[] = {
        {"G49", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"G49 Z0", {1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"G92 Y1", {1.0f, 1.0f, 1.0f}, {0.0f, 3.0f, 0.0f}},
        {"G92 X0 Z-1", {1.0f, 1.0f, 1.0f}, {3.0f, 0.0f, 6.0f}},
        {"G92.1 Z2", {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        g_AxisPosition[0] = 4.0f;
        g_AxisPosition[1] = 5.0f;
        g_AxisPosition[2] = 6.0f;
        std::fill(std::begin(g_WorkOffset), std::end(g_WorkOffset), 1.0f);
        std::fill(std::begin(g_LocalOffset), std::end(g_LocalOffset), 0.0f);
        ASSERT_EQ(RunLine(c.line), 0);
        EXPECT_EQ(Of(g_WorkOffset), c.work);
        EXPECT_EQ(Of(g_LocalOffset), c.local);
    }
}

TEST_F(GcodeTest, OffsetCommandsTakeTheExecuteStageOnlyWhenTheyNeedIt) {
    // G92.3 and L92 act at once, so a move may share their line; G92 waits for the line's
    // end like a move, so the two clash.
    EXPECT_EQ(RunLine("G92.3 G0 X1"), 0);
    EXPECT_EQ(RunLine("L92 G0 X2"), 0);
    EXPECT_EQ(RunLine("G92 X0 G0 X1"), interp::kErrorMultipleCommands);
}

}  // namespace
}  // namespace interptest
