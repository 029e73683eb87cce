// The sample machine starts with its soft limits on: a move past the table's travel ends
// with the soft-limit error and never reaches the engine.
#include "ui/command_run_fixture.h"
#include "motion/soft_limits.h"

namespace uitest {
namespace {

TEST_F(CommandRunTest, TheSampleMachineRefusesAMovePastItsTable) {
    EXPECT_TRUE(SoftLimitsEnabled());
    ASSERT_TRUE(RunTyped("g0 x700")) << "watchdog: the job did not end";
    ASSERT_TRUE(Shows("Error - Soft Limit Exceeded [X+]"));
    EXPECT_EQ(EngineSteps(0), 0) << "the refused move never reached the engine";
}

}  // namespace
}  // namespace uitest
