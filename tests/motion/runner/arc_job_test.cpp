// Arcs in a running job: the chords of the temporary program run as the next level and
// the job goes on from the arc's end.
#include <string>

#include "interp/arc_test_settings.h"
#include "interp/state.h"
#include "motion/axis_positions.h"
#include "motion/feed_rate.h"
#include "motion/job_levels.h"
#include "runner_fixture.h"

namespace runnertest {
namespace {

class ArcJobTest : public JobRunTest {
protected:
    void SetUp() override {
        JobRunTest::SetUp();
        arctest::SetArcDefaults();
    }
};

TEST_F(ArcJobTest, ChordsRunAsTheNextLevelWhereTheOneLineAbsoluteCommandIsMissing) {
    // The chords are "L90 G1" lines; until the one-line distance commands exist the first
    // chord ends the job, and the arc never becomes a straight cut.
    WriteFile("ARC.TAP", "G0 X1 Y0\nG3 X0 Y1 I-1 J0\nG1 X0 Y2\n");
    EXPECT_EQ(RunJob("ARC.TAP"), interp::kErrorNotImplemented);
    EXPECT_EQ(std::string(g_LineBuffer).substr(0, 24), "L90 G1X0.999851Y0.017261");
    EXPECT_NEAR(g_AxisPosition[0], 1.0f, 1e-5f);
    EXPECT_NEAR(g_AxisPosition[1], 0.0f, 1e-5f);
}

TEST_F(ArcJobTest, RadiusThatCannotReachEndsTheJobWithErrorFour) {
    WriteFile("ARC.TAP", "G0 X1 Y0\nG2 X3 Y0 R0.5\nG0 X9\n");
    EXPECT_EQ(RunJob("ARC.TAP"), 4);
    EXPECT_NEAR(g_AxisPosition[0], 1.0f, 1e-5f);
}

}  // namespace
}  // namespace runnertest
