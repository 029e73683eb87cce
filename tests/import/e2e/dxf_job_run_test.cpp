// A drawing written by others, converted for a two-axis machine and run through the job
// runner onto the engine on the simulated card: the card stays inside the drawing's box
// and reaches each of its sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/settings/settings.h"
#include "app/state/run_state.h"
#include "import/dxf_to_gcode.h"
#include "motion/corpus/corpus_rig.h"
#include "motion/shared/controller_access.h"
#include "motion/shared/shared_fields.h"
#include "platform/recording_services.h"

namespace importtest {
namespace {

constexpr char kLogo[] = MORVEX_SOURCE_DIR "/tests/data/corpus/dxf/r2007-camotics-buildbotics_logo.dxf";
// The facts' box of the drawing.
constexpr double kMinX = 0.0, kMinY = 0.0, kMaxX = 73.7611, kMaxY = 73.6851;
// Arcs run as chords no farther than this from the arc, inside it.
constexpr double kChordTolerance = 0.001;

class DxfJobRunTest : public corpustest::CorpusRunTest {};

TEST_F(DxfJobRunTest, LogoConvertedForTwoAxesRunsInsideItsBoxToEachSide) {
    ASSERT_TRUE(std::filesystem::exists(kLogo)) << "corpus file missing from tests/data/corpus/dxf";
    platform::RecordingOperatorPrompt prompt;
    platform::SetOperatorPrompt(&prompt);
    import::ImportSettings settings;
    settings.machineType = import::kMachineOther2D;
    settings.feedXY = 1000.0f;
    settings.passes = 1;
    settings.scaleFactor = 1.0f;
    settings.smartOrdering = 1;
    import::CDxfToGcode converter;
    const int converted = converter.Convert(nullptr, kLogo, folder_.Path() + "/LOGO.TAP", settings);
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
    const corpustest::CorpusResult result = RunJobText("LOGO.TAP");
    afterInterrupt_ = nullptr;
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
