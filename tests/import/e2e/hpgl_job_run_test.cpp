// A plot written as one line of commands, converted for a two-axis machine and run through
// the job runner onto the engine on the simulated card: the card stays inside the plot's
// box and reaches each of its sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/settings/settings.h"
#include "app/state/run_state.h"
#include "import/hpgl_to_gcode.h"
#include "motion/corpus/corpus_rig.h"
#include "motion/shared/controller_access.h"
#include "motion/shared/shared_fields.h"
#include "platform/recording_services.h"

namespace importtest {
namespace {

// A 2 by 2 square from (1, 1) and a circle of radius 0.5 about (3, 2), in plotter units.
constexpr char kPlot[] = "IN;SP1;PU1016,1016;PD;PR2032,0,0,2032,-2032,0,0,-2032;PU3048,2032;CI508;PU0,0;SP0;";
constexpr double kMinX = 1.0, kMinY = 1.0, kMaxX = 3.5, kMaxY = 3.0;
// Arcs run as chords no farther than this from the arc, inside it.
constexpr double kChordTolerance = 0.001;

class HpglJobRunTest : public corpustest::CorpusRunTest {};

TEST_F(HpglJobRunTest, OneLinePlotConvertedForTwoAxesRunsInsideItsBoxToEachSide) {
    const std::string plot = folder_.Write("PLOT.PLT", kPlot);
    platform::RecordingOperatorPrompt prompt;
    platform::SetOperatorPrompt(&prompt);
    import::ImportSettings settings;
    settings.machineType = import::kMachineOther2D;
    settings.feedXY = 100.0f;
    settings.passes = 1;
    settings.scaleFactor = 1.0f;
    settings.smartOrdering = 1;
    import::CHpglToGcode converter;
    const int converted = converter.Convert(nullptr, plot, folder_.Path() + "/PLOT.TAP", settings);
    platform::SetOperatorPrompt(nullptr);
    ASSERT_EQ(converted, 1);

    double low[2] = {1e300, 1e300};
    double high[2] = {-1e300, -1e300};
    afterInterrupt_ = [&] {
        for (int axis = 0; axis < 2; ++axis) {
            const double at = Load(g_SharedMemory, shm::AxisPosition, axis) / static_cast<double>(g_StepsPerUnit[axis]);
            low[axis] = std::min(low[axis], at);
            high[axis] = std::max(high[axis], at);
        }
    };
    // The rapid move from the origin to the first cut counts too: the low sides are the
    // origin's.
    const corpustest::CorpusResult result = RunJobText("PLOT.TAP");
    afterInterrupt_ = nullptr;
    EXPECT_EQ(result.error, 0) << result.errorText << " at line " << result.line;
    EXPECT_TRUE(result.drained);
    EXPECT_TRUE(result.stepLinesAgree);
    // 11.14 units of cuts at 100 units/min take at least 6.6 s of card time.
    EXPECT_GT(result.cardSeconds, 6.6);
    const double boxHigh[2] = {kMaxX, kMaxY};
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
