// Unit words with more on their line, as CAM programs begin: the unit changes once the
// machine has reached the line, and the rest of the line runs in the new unit.
#include <ostream>

#include "data/settings/settings.h"
#include "data/settings/units.h"
#include "interp/state.h"
#include "motion/feed_rate.h"
#include "data/state/axis_positions.h"
#include "machine_job_fixture.h"

namespace runnertest {
namespace {

struct UnitLineCase {
    const char* job;
    int error;
    long xSteps;  // where the card ends: 1000 steps a millimetre
    long ySteps;
};

std::ostream& operator<<(std::ostream& out, const UnitLineCase& c) { return out << c.job; }

// UNIT=MM, UNITCONV=1 and no macros: G20 inch, G21 centimetre, G22 millimetre.
class UnitWordTest : public MachineJobTest {
protected:
    void SetUp() override {
        MachineJobTest::SetUp();
        if (HasFatalFailure()) return;
        g_CurrentUnit = g_PreviousUnit = g_MachineUnit = app::kUnitMillimetre;
        g_UnitConvMode = 1;
        ResetAxisGroups();
        SetFeedRate("***     ", 600.0f, motion::kFeedRapid);
    }
    void TearDown() override {
        g_UnitConvMode = 0;
        MachineJobTest::TearDown();
    }
};

class UnitWordLineTest : public UnitWordTest, public ::testing::WithParamInterface<UnitLineCase> {};

TEST_P(UnitWordLineTest, TheRestOfTheLineRunsInTheNewUnit) {
    const UnitLineCase& c = GetParam();
    WriteFile("UNITS.TAP", c.job);
    EXPECT_EQ(RunJob("UNITS.TAP"), c.error);
    EXPECT_EQ(card_->State().lines[0].position, c.xSteps);
    EXPECT_EQ(card_->State().lines[1].position, c.ySteps);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, UnitWordLineTest,
    ::testing::Values(
        UnitLineCase{"G22\nG0 X5 Y5\nG21 X1\nG0 Y2\n", 0, 10'000, 20'000},
        UnitLineCase{"G20 G0 X1\nG0 Y2\n", 0, 25'400, 50'800},
        UnitLineCase{"G90 G21 G0 X0 Y0\nG0 X1\n", 0, 10'000, 0},
        // The first pass keeps the rule of one execute stage a line.
        UnitLineCase{"G0 X1\nG43 H1 G20\nG0 X2\n", interp::kErrorMultipleCommands, 1'000, 0}));

// A Simulate pass changes the unit at once, before the rest of the line, as the run does
// once the machine has reached it; the one execute stage a line still holds.
TEST_F(UnitWordTest, SimulateTakesTheSameLines) {
    EXPECT_EQ(SimulateLines("G22\nG0 X5 Y5\nG21 X1\nG0 Y2\n"), 0);
    EXPECT_EQ(g_CurrentUnit, app::kUnitCentimetre);
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 1.0f);
    EXPECT_FLOAT_EQ(g_AxisPosition[1], 2.0f);
    EXPECT_EQ(SimulateLines("G43 H1 G20\n"), interp::kErrorMultipleCommands);
    EXPECT_EQ(g_CurrentUnit, app::kUnitCentimetre);
}

}  // namespace
}  // namespace runnertest
