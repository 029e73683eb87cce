// Unit changes: the whole held state rescaled by SetUnits, on values worked out by hand,
// and G20 in a job switching once the machine has reached it.
#include <cmath>
#include <functional>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/units.h"
#include "interp/macros.h"
#include "data/state/registers.h"
#include "data/state/axis_positions.h"
#include "motion/feed_rate.h"
#include "motion/file_restart.h"
#include "motion/job_statistics.h"
#include "motion/segment_positions.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "motion/state.h"
#include "runner_fixture.h"

namespace runnertest {
namespace {

// Checks that a unit change rescales the state held in globals and shared memory without moving
// the machine. The fixture stands the axes at known millimetre positions; a test adds its own
// values, calls SetUnits or runs a job with G20, and reads the same globals again. Lengths and
// feeds divide by 25.4 on the way to inches while steps per unit multiply by it, so their product,
// the position in steps, stays put. Values must be written before the change, in the unit then
// current.
constexpr std::uint8_t kRotaryAxisKind = 4;

// Gives the tests a common start in millimetres, with X at 25400 steps and Y at -12700.
class UnitsTest : public JobRunTest {
protected:
    // A millimetre machine of 1000 steps per millimetre, standing at X 25.4, Y -12.7.
    void SetUp() override {
        JobRunTest::SetUp();
        g_CurrentUnit = g_PreviousUnit = g_MachineUnit = app::kUnitMillimetre;
        g_UnitConvMode = 1;
        ResetAxisGroups();
        StandAt(0, 25.4f);
        StandAt(1, -12.7f);
    }

    // Puts an axis at rest by writing its position in units, in steps and in shared memory
    // together, so that no copy disagrees with another. The steps come from the current
    // g_StepsPerUnit, so `position` must be in the current unit; the cast drops any fraction of a
    // step.
    void StandAt(int axis, float position) {
        g_AxisPosition[axis] = g_AxisSegmentEnd[axis] = position;
        const auto steps = static_cast<std::int32_t>(position * g_StepsPerUnit[axis]);
        g_SegmentStartSteps[axis] = g_SegmentEndSteps[axis] = steps;
        Store(g_SharedMemory, shm::AxisPosition, axis, steps);
    }
};

TEST_F(UnitsTest, InchesRescaleLengthsFeedsAndStepsWhileTheMachineStaysPut) {
    // The inputs are multiples or simple fractions of 25.4, so the results are round: 2540 becomes
    // 100 and 12.7 becomes 0.5.
    g_AxisVelocity[0] = 2540.0f;
    g_AxisLaserVelocity[0] = 1270.0f;
    g_AxisRapidAccel[0] = 508.0f;
    g_WorkOffset[0] = 12.7f;
    g_Registers[1] = 50.8f;
    ASSERT_EQ(DefineConstant("SAFEZ", 12.7f), 1);
    // 1e8 stands for no limit. Rescaled like a length it would become about 3.9e6 and turn into a
    // real fence.
    float high[motion::kLimitAxes] = {254.0f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f};
    SetSoftLimitHigh(high);

    SetUnits(app::kUnitInch);

    EXPECT_EQ(g_CurrentUnit, app::kUnitInch);
    EXPECT_EQ(g_PreviousUnit, app::kUnitMillimetre);
    EXPECT_EQ(g_UnitMarks[app::kUnitInch], 1);
    EXPECT_EQ(g_UnitMarks[app::kUnitMillimetre], 0);
    // 1000 mm / 25.4 = 39.37008 inches in a metre.
    EXPECT_FLOAT_EQ(Load(g_SharedMemory, shm::UnitsPerMetre), 39.37008f);
    EXPECT_NEAR(g_AxisPosition[0], 1.0f, 1e-6);
    EXPECT_NEAR(g_AxisPosition[1], -0.5f, 1e-6);
    EXPECT_NEAR(g_StepsPerUnit[0], 25400.0f, 0.01);
    // The same machine point in steps.
    EXPECT_NEAR(g_SegmentEndSteps[0], 25400, 1);
    EXPECT_EQ(Load(g_SharedMemory, shm::AxisPosition, 0), 25400);
    EXPECT_NEAR(g_AxisVelocity[0], 100.0f, 1e-3);
    EXPECT_NEAR(g_AxisLaserVelocity[0], 50.0f, 1e-3);
    EXPECT_NEAR(g_AxisRapidAccel[0], 20.0f, 1e-4);
    EXPECT_NEAR(g_WorkOffset[0], 0.5f, 1e-6);
    EXPECT_NEAR(g_Registers[1], 2.0f, 1e-6);
    EXPECT_NEAR(g_SoftLimitHigh[0], 10.0f, 1e-5);
    EXPECT_EQ(g_SoftLimitHigh[1], 1e8f) << "an unset fence stays unset";
    float safeZ = 0.0f;
    char name[] = "SAFEZ";
    ASSERT_EQ(FindConstant(name, &safeZ), 1);
    EXPECT_NEAR(safeZ, 0.5f, 1e-6);
}

// A pass's figures and the restart list's offsets, inches to millimetres and back: each
// value 25.4 times, then as it was within float rounding.
TEST_F(UnitsTest, PassFiguresAndRestartOffsetsFollowTheUnitThereAndBack) {
    // Names inches as the current unit without converting anything, so the figures written below
    // count as inches. The fixture's positions are not read in this test.
    g_CurrentUnit = g_PreviousUnit = app::kUnitInch;
    JobStatistics& s = g_JobStatistics;
    // Reading and writing go through functions so that float and double fields can share one table
    // and one loop.
    struct Row {
        const char* name;
        double inches;
        std::function<double()> read;
        std::function<void(double)> write;
    };
    // The lambdas keep a copy of the pointer, not of the value, so they see what SetUnits writes;
    // the field must outlive the row.
    auto floatRow = [](const char* name, double inches, float* value) {
        return Row{name, inches, [value] { return static_cast<double>(*value); },
                   [value](double v) { *value = static_cast<float>(v); }};
    };
    auto doubleRow = [](const char* name, double inches, double* value) {
        return Row{name, inches, [value] { return *value; }, [value](double v) { *value = v; }};
    };
    const Row rows[] = {
        floatRow("minimum X machine", -1.5, &s.minimum[0].machine),
        floatRow("maximum Y program", 2.25, &s.maximum[1].program),
        floatRow("start Z machine", 0.125, &s.start[2].machine),
        floatRow("last X program", 3.0, &s.last[0].program),
        floatRow("size Y", 4.5, &s.size[1]),
        doubleRow("rapid distance", 10.0, &s.rapidDistance),
        doubleRow("feed distance", 536.6972, &s.feedDistance),
        doubleRow("arc distance", 7.5, &s.arcDistance),
        doubleRow("arc run", 0.75, &s.arcRun),
        doubleRow("total distance", 554.1972, &s.totalDistance),
        floatRow("restart entry X offset", 0.5, &g_FileRestart.entries[0].offsets[0]),
        floatRow("last restart entry Y offset", -1.25, &g_FileRestart.entries[9].offsets[1]),
        floatRow("chosen restart Z offset", 2.0, &g_FileRestart.restartOffsets[2]),
    };
    // The whole table is filled before the change, since one SetUnits call has to rescale it all.
    for (const Row& row : rows) row.write(row.inches);
    SetUnits(app::kUnitMillimetre);
    // The tolerance is relative, as the values run from 0.125 to 554; std::abs keeps it positive
    // for negative figures.
    for (const Row& row : rows) EXPECT_NEAR(row.read(), row.inches * 25.4, 1e-4 * std::abs(row.inches * 25.4)) << row.name;
    SetUnits(app::kUnitInch);
    for (const Row& row : rows) EXPECT_NEAR(row.read(), row.inches, 1e-5 * std::abs(row.inches)) << row.name;
}

TEST_F(UnitsTest, RapidFeedStaysTheSameSpeedInTheNewUnit) {
    g_AxisVelocity[0] = g_AxisVelocity[1] = 3000.0f;
    char mask[] = "11      ";
    SetFeedRate(mask, 2540.0f, motion::kFeedRapid);
    // Taken before the change: feed falls and steps per unit rise by the same factor, so the step
    // rate should come out the same.
    const std::int32_t stepsPerSecond = g_StoredAxisRate[motion::kFeedRapid][0];
    SetUnits(app::kUnitInch);
    EXPECT_NEAR(g_StoredAxisFeed[motion::kFeedRapid][0], 100.0f, 1e-3);
    EXPECT_NEAR(g_StoredAxisRate[motion::kFeedRapid][0], stepsPerSecond, 1);
    // Each axis once, though X and Y share a feed group.
    EXPECT_NEAR(g_StoredAxisFeed[motion::kFeedRapid][1], 100.0f, 1e-3);
}

TEST_F(UnitsTest, RotaryAxisKeepsItsDegrees) {
    // The kind is set before SetUnits, which leaves this axis alone; treated as a length, 90 would
    // become about 3.54.
    g_AxisKinds[2] = kRotaryAxisKind;
    StandAt(2, 90.0f);
    const float steps = g_StepsPerUnit[2];
    SetUnits(app::kUnitInch);
    EXPECT_FLOAT_EQ(g_AxisPosition[2], 90.0f);
    EXPECT_FLOAT_EQ(g_StepsPerUnit[2], steps);
}

TEST_F(UnitsTest, PreviousUnitReturnsOnceAndTheCurrentUnitChangesNothing) {
    SetUnits(app::kUnitMillimetre);
    EXPECT_EQ(g_PreviousUnit, app::kUnitMillimetre);
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 25.4f);
    SetUnits(app::kUnitCentimetre);
    EXPECT_NEAR(g_AxisPosition[0], 2.54f, 1e-6);
    // -1 goes back to the previous unit and makes it the previous one too. A second -1 therefore
    // stays in millimetres rather than switching to centimetres again.
    SetUnits(-1);
    EXPECT_EQ(g_CurrentUnit, app::kUnitMillimetre);
    EXPECT_EQ(g_PreviousUnit, app::kUnitMillimetre);
    SetUnits(-1);
    EXPECT_EQ(g_CurrentUnit, app::kUnitMillimetre);
    // Millimetres to centimetres and back leave the position within float rounding.
    EXPECT_NEAR(g_AxisPosition[0], 25.4f, 1e-5);
    EXPECT_NEAR(g_StepsPerUnit[0], 1000.0f, 1e-3);
}

TEST_F(UnitsTest, G20InAJobReadsTheFollowingLinesInInches) {
    // From the fixture's X 25.4 the job's first move would have no length.
    StandAt(0, 0.0f);
    StandAt(1, 0.0f);
    // The first line is still in millimetres and ends at 25400 steps. X2 after G20 then means
    // 50800 steps; read in millimetres it would be 2000.
    WriteFile("MAIN.TAP", "G0 X25.4\nG20\nG0 X2 Y-0.5\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(g_CurrentUnit, app::kUnitInch);
    EXPECT_NEAR(g_AxisPosition[0], 2.0f, 1e-6);
    // 2 inches and half an inch at 1000 steps per millimetre.
    EXPECT_EQ(Load(g_SharedMemory, shm::AxisPosition, 0), 50800);
    EXPECT_EQ(Load(g_SharedMemory, shm::AxisPosition, 1), -12700);
}

}  // namespace
}  // namespace runnertest
