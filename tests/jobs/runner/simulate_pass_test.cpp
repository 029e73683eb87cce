// Simulate passes on the job thread: the figures of the pass, worked out by hand, and the
// state the pass changed put back once it ended.
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/units.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "data/state/run_state.h"
#include "interp/state.h"
#include "job_thread_fixture.h"
#include "data/settings/current_tools.h"
#include "data/settings/settings_tools.h"
#include "machine/input_wait_commands.h"
#include "machine/run_state_snapshot.h"
#include "motion/compensation_maps.h"
#include "motion/maps/map_switches.h"
#include "motion/soft_limits.h"
#include "motion/feed_rate.h"
#include "motion/job_statistics.h"
#include "motion/segment_positions.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"

namespace runnertest {
namespace {

// The g_PreviewMode value under which Simulate runs its file.
constexpr int kSimulateMode = 3;

// Each test places the axes if it needs to, runs a short program through Simulate and then reads
// g_JobStatistics and the live globals.
class SimulatePassTest : public JobThreadTest {
protected:
    void SetUp() override {
        JobThreadTest::SetUp();
        if (HasFatalFailure()) return;
        ResetAxisGroups();
        // The slowest rapid of a move decides its time: 600, 300 and 200 units a minute.
        const float rapid[] = {600.0f, 300.0f, 200.0f};
        // Per second these are 10, 5 and 3.33 units for X, Y and Z, the rates behind the times
        // expected below.
        for (int axis = 0; axis < e2etest::kAxes; ++axis) g_StoredAxisFeed[motion::kFeedRapid][axis] = rapid[axis];
    }

    void TearDown() override {
        // Simulate leaves the mode set, so it is cleared here, before the base tears down, and
        // does not reach the next test.
        g_PreviewMode = 0;
        JobThreadTest::TearDown();
    }

    // The result is that of RunOnThread; tests that care about a failed line check g_LineError as
    // well.
    bool Simulate(const std::string& lines) {
        WriteFile("PASS.TAP", lines);
        g_PreviewMode = kSimulateMode;
        return RunOnThread("PASS.TAP");
    }

    // Puts an axis at a position without a move. The position is held in units, in steps and in
    // shared memory, and all three must agree: at 1000 steps per unit, 5.0 becomes 5000. The cast
    // drops any fraction of a step.
    void StandAt(int axis, float position) {
        g_AxisPosition[axis] = g_AxisSegmentEnd[axis] = position;
        const auto steps = static_cast<std::int32_t>(position * g_StepsPerUnit[axis]);
        g_SegmentStartSteps[axis] = g_SegmentEndSteps[axis] = steps;
        Store(g_SharedMemory, shm::AxisPosition, axis, steps);
    }
};

TEST_F(SimulatePassTest, APassWithoutMovesLeavesTheExtentsAtTheStart) {
    StandAt(0, 5.0f);
    StandAt(1, -2.0f);
    g_WorkOffset[0] = 1.0f;
    // A feed word and a dwell of zero: neither moves an axis nor adds time, so whatever the
    // figures show comes from the start position.
    ASSERT_TRUE(Simulate("F100\nG4 X0\n"));
    const JobStatistics& s = g_JobStatistics;
    // All four figures of X must coincide: machine 5, and program 5 - 1 = 4 through the work
    // offset.
    for (const AxisFigure* figure : {&s.minimum[0], &s.maximum[0], &s.start[0], &s.last[0]}) {
        EXPECT_FLOAT_EQ(figure->machine, 5.0f);
        EXPECT_FLOAT_EQ(figure->program, 4.0f);
    }
    EXPECT_FLOAT_EQ(s.minimum[1].machine, -2.0f);
    // A maximum below zero shows that the extents begin at the start position and not at 0.
    EXPECT_FLOAT_EQ(s.maximum[1].machine, -2.0f);
    EXPECT_EQ(s.totalDistance, 0.0);
    EXPECT_EQ(s.timeEstimateS, 0.0f);
    g_WorkOffset[0] = 0.0f;
}

// Time = length / (slowest rate of the moving axes / 60) × 1.5.
TEST_F(SimulatePassTest, StraightMovesAddTheirLengthAtTheSlowestMovingAxissRate) {
    struct Case {
        const char* lines;
        double rapid;
        double feed;
        double timeS;
    };
    // The path of X10 Y20 is sqrt(100 + 400), about 22.36. Y limits it to 300 / 60 = 5 units a
    // second, so it takes about 4.47 s, or 6.71 s with the factor 1.5.
    const double diagonal = std::sqrt(500.0);
    // Worked through: X10 at 600 a minute takes 1 s, so 1.5; Y10 at 300 takes 2 s, so 3.0; X10 at
    // F400 takes 1.5 s, so 2.25. In the last case Y3 at F60 takes 3 s, which adds 4.5 to the
    // rapid's 1.5.
    const Case cases[] = {
        {"G0 X10\n", 10.0, 0.0, 1.5},
        // Y's slower rapid does not count while Y stands still.
        {"G0 X10 Y0 Z0\n", 10.0, 0.0, 1.5},
        {"G0 Y10\n", 10.0, 0.0, 3.0},
        {"G0 X10 Y20\n", diagonal, 0.0, diagonal / 5.0 * 1.5},
        {"G1 X10 F400\n", 0.0, 10.0, 2.25},
        // Rapid and feed lengths gather apart; the second X10 moves nothing and adds nothing.
        {"G0 X10\nG1 Y3 F60\nX10\n", 10.0, 3.0, 1.5 + 4.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // Every case starts from X0 Y0 and expects its own lengths alone, so the figures must also
        // begin anew with each pass.
        StandAt(0, 0.0f);
        StandAt(1, 0.0f);
        ASSERT_TRUE(Simulate(c.lines));
        EXPECT_NEAR(g_JobStatistics.rapidDistance, c.rapid, 1e-4);
        EXPECT_NEAR(g_JobStatistics.feedDistance, c.feed, 1e-4);
        EXPECT_NEAR(g_JobStatistics.totalDistance, c.rapid + c.feed, 1e-4);
        EXPECT_NEAR(g_JobStatistics.timeEstimateS, c.timeS, 1e-4);
    }
}

TEST_F(SimulatePassTest, TheExtentsFollowEveryMoveInBothCoordinates) {
    // Machine Y is program Y plus 2. Over the start and the four lines, machine Y runs 0, 6, 6, 1,
    // 3 and program Y runs -2, 4, 4, -1, 1, while X, with no offset, runs 0, -3, 7, 7, 1.
    g_LocalOffset[1] = 2.0f;
    ASSERT_TRUE(Simulate("G0 X-3 Y4\nG1 X7 F300\nY-1\nG0 X1 Y1\n"));
    const JobStatistics& s = g_JobStatistics;
    EXPECT_FLOAT_EQ(s.minimum[0].machine, -3.0f);
    EXPECT_FLOAT_EQ(s.maximum[0].machine, 7.0f);
    EXPECT_FLOAT_EQ(s.minimum[1].machine, 0.0f) << "the start counts";
    EXPECT_FLOAT_EQ(s.maximum[1].machine, 6.0f);
    // The lowest program Y is the start, machine 0 less the offset of 2, and not the programmed
    // Y-1.
    EXPECT_FLOAT_EQ(s.minimum[1].program, -2.0f);
    EXPECT_FLOAT_EQ(s.maximum[1].program, 4.0f);
    EXPECT_FLOAT_EQ(s.last[0].program, 1.0f);
    EXPECT_FLOAT_EQ(s.last[1].machine, 3.0f);
    g_LocalOffset[1] = 0.0f;
}

// The file's G21 is this controller's centimetres: a centimetre machine reads its
// numbers as the facts do. Its "M3 S1000" is a macro of the sample machine, not of this
// one, so the copy runs without that line; it moves nothing.
TEST_F(SimulatePassTest, TheCompassTextFilesFeedLengthIsItsFacts) {
    // All three units are set alike, so the machine already stands in the unit the file asks for
    // and no value is converted.
    g_CurrentUnit = g_PreviousUnit = g_MachineUnit = app::kUnitCentimetre;
    std::ifstream in(MORVEX_SOURCE_DIR "/tests/testdata/corpus/gcode/camotics-compass-text.ngc", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto macro = text.find("M3 S1000\n");
    // Must hold before the erase, since erasing at npos would throw.
    ASSERT_NE(macro, std::string::npos);
    // Takes out just the three characters "M3 ", so "S1000" stays behind as a line of its own.
    text.erase(macro, 3);
    ASSERT_TRUE(Simulate(text));
    EXPECT_EQ(g_LineError, 0);
    EXPECT_NEAR(g_JobStatistics.feedDistance, 536.6972, 0.001);
    EXPECT_NEAR(g_JobStatistics.maximum[0].machine, 37.5f, 1e-4);
    EXPECT_NEAR(g_JobStatistics.minimum[2].machine, -1.0f, 1e-4);
    EXPECT_NEAR(g_JobStatistics.last[0].machine, 34.5f, 1e-4);
    EXPECT_NEAR(g_JobStatistics.last[1].machine, 33.92f, 1e-4);
    EXPECT_NEAR(g_JobStatistics.last[2].machine, 5.0f, 1e-4);
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 0.0f) << "the pass moved nothing";
}

// The figures follow the unit back: the pass's millimetres read as inches afterwards.
TEST_F(SimulatePassTest, AMillimetrePassStartedInInchesEndsInInches) {
    // The machine starts in inches and the program's G22 switches it to millimetres, so the pass
    // has to convert on the way in and back again at its end.
    g_CurrentUnit = g_PreviousUnit = g_MachineUnit = app::kUnitInch;
    g_UnitConvMode = 1;
    ASSERT_TRUE(Simulate("G22\nG0 X25.4\nG1 Y50.8 F600\n"));
    EXPECT_EQ(g_CurrentUnit, app::kUnitInch);
    // 25.4 mm of rapid is 1 inch, and 50.8 mm of feed is 2 inches.
    EXPECT_NEAR(g_JobStatistics.rapidDistance, 1.0, 1e-5);
    EXPECT_NEAR(g_JobStatistics.feedDistance, 2.0, 1e-5);
    EXPECT_NEAR(g_JobStatistics.maximum[0].machine, 1.0f, 1e-5);
    EXPECT_NEAR(g_JobStatistics.last[1].program, 2.0f, 1e-5);
    // The value has been converted to millimetres and back in floats, about 39.37 steps per
    // millimetre in between, so it is compared with a tolerance.
    EXPECT_NEAR(g_StepsPerUnit[0], 1000.0f, 1e-2) << "the machine's own values are inches again";
    EXPECT_NEAR(g_AxisPosition[0], 0.0f, 1e-6);
}

TEST_F(SimulatePassTest, RatesScalingInverseTimeAndVirtualInputsComeBackAfterThePass) {
    // Eight places, one for each axis; only the first is marked, so the feed is set for X alone.
    char mask[] = "1       ";
    SetFeedRate(mask, 120.0f, motion::kFeedNormal);
    // Both forms of the rate are read back after SetFeedRate instead of being written as literals,
    // so the check does not depend on how 120 is stored.
    const float feed = g_StoredAxisFeed[motion::kFeedNormal][0];
    const int rate = g_AxisFeedRate[0];
    // Input n is bit n - 1, so 4 is input 3 alone.
    g_VirtualInputs[0] = 4;
    g_ScaleFactor[0] = 1.0f;
    // The program ends with its scaling and F500 still in force, so the old values return only if
    // the end of the pass restores them.
    ASSERT_TRUE(Simulate("G51 X2\nG93\nG1 X1 F2\nG94\nG1 X5 F500\nL61 C1 C3\nG0 X40\n"));
    EXPECT_EQ(g_LineError, 0);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedNormal][0], feed);
    EXPECT_EQ(g_AxisFeedRate[0], rate);
    EXPECT_FLOAT_EQ(g_ScaleFactor[0], 1.0f);
    EXPECT_EQ(g_InverseTimeMode, 0);
    EXPECT_EQ(g_VirtualInputs[0], 4) << "the pass set its copy";
    // C1 and C3 are bits 1 and 4, which together make 5.
    EXPECT_EQ(g_PreviewVirtualInputs[0], 5) << "which started from the live inputs";
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 0.0f);
    g_VirtualInputs[0] = 0;
}

// What a pass can change without a line of its own here (tool changes, probing, the knife
// and the map commands are other commands' matter): the snapshot puts it all back.
TEST_F(SimulatePassTest, TheSnapshotPutsBackToolsSwitchesAndFlags) {
    g_CurrentTool[0] = 3;
    g_CurrentTool[1] = 7;
    // The tool reached is kept in shared memory apart from g_CurrentTool and goes through the
    // locked accessors, so it is set and checked separately.
    LockedStore(g_SharedMemory, shm::ToolReached, 0, 3);
    LockedStore(g_SharedMemory, shm::ToolReached, 1, 7);
    EnableSoftLimits(1);
    g_KnifeActive = 1;
    g_KnifeSwivelMode = 2;
    Store(g_SharedMemory, shm::ProbeArmed, std::uint8_t{1});
    g_AxisMap.axisInEffect[1] = 1;
    g_SurfaceMap.area.inEffect = 1;
    g_MotionMode = 710010;
    g_WorkMode = 2;
    g_WorkOffset[2] = 1.5f;
    SaveRunState();
    EXPECT_EQ(g_PreviewMapSwitches[1], 1) << "the pass's copies start from the live switches";
    EXPECT_EQ(g_PreviewMapSwitches[motion::kPreviewSurfaceSwitch], 1);

    // Stands in for what a pass might do. ToolReached of slot 1 is not overwritten, so its check
    // below shows only that the restore leaves it at 7.
    g_CurrentTool[0] = 9;
    LockedStore(g_SharedMemory, shm::ToolReached, 0, 9);
    g_CurrentTool[1] = 1;
    EnableSoftLimits(0);
    g_KnifeActive = 0;
    g_KnifeSwivelMode = 0;
    Store(g_SharedMemory, shm::ProbeArmed, std::uint8_t{0});
    g_AxisMap.axisInEffect[1] = 0;
    g_SurfaceMap.area.inEffect = 0;
    g_MotionMode = 710000;
    g_WorkMode = 0;
    g_WorkOffset[2] = 0.0f;
    RestoreRunState();

    EXPECT_EQ(g_CurrentTool[0], 3);
    EXPECT_EQ(g_CurrentTool[1], 7);
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::ToolReached, 0), 3);
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::ToolReached, 1), 7);
    EXPECT_TRUE(SoftLimitsEnabled());
    EXPECT_EQ(g_KnifeActive, 1);
    EXPECT_EQ(g_KnifeSwivelMode, 2);
    EXPECT_EQ(Load(g_SharedMemory, shm::ProbeArmed), 1);
    EXPECT_EQ(g_AxisMap.axisInEffect[1], 1);
    EXPECT_EQ(g_SurfaceMap.area.inEffect, 1);
    EXPECT_EQ(g_MotionMode, 710010);
    EXPECT_EQ(g_WorkMode, 2);
    EXPECT_FLOAT_EQ(g_WorkOffset[2], 1.5f);
    // The test never sets this flag; the check is that saving and restoring leave it at 0.
    EXPECT_EQ(g_LineDisplayOff, 0);
    // The restore has made the test's values live again, so these are cleared by hand.
    EnableSoftLimits(0);
    g_KnifeActive = g_KnifeSwivelMode = 0;
    g_CurrentTool[0] = g_CurrentTool[1] = 0;
}

}  // namespace
}  // namespace runnertest
