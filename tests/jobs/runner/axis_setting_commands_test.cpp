// Axis settings changed by a job: the rotary wrap of G1 (L2), start rates (L5),
// accelerations (L6 to L7) and backlash (L8, L9).
#include <array>
#include <string>
#include <vector>

#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "machine_job_fixture.h"

namespace runnertest {
namespace {

// Runs lines that change an axis setting and checks the stored setting, and where motion depends
// on it also the planner's value or the steps that reached the card. The tests are mostly tables
// of cases sharing one machine, so state a previous case could have changed is put back at the top
// of the loop. Expected values follow from the steps per unit, with rates and accelerations
// divided by 60 to get from minutes to seconds.
constexpr std::uint8_t kRotaryKind = 4;

class AxisSettingTest : public MachineJobTest {};

// D1 turns forward and D0 backward; D0.5 acts as D0. From 350 to 10 forward is 20 degrees, 20000
// steps, which takes the count to 370000 before it comes back to 10000. From 10 to 20 stays within
// the turn, so nothing is wrapped.
TEST_F(AxisSettingTest, WrappingRotaryAxisTurnsOneWayAndItsCountComesBackIntoOneTurn) {
    const struct {
        const char* lines;
        float start;
        std::int64_t travelSteps;  // the step line's count, direction included
        float end;
    } cases[] = {
        {"L2 A1 D1\nG1 Y10 F600\n", 350.0f, 20'000, 10.0f},
        {"L2 A1 D0\nG1 Y350 F600\n", 10.0f, -20'000, 350.0f},
        {"L2 A1 D0.5\nG1 Y350 F600\n", 10.0f, -20'000, 350.0f},
        {"L2 A1 D1\nG1 Y20 F600\n", 10.0f, 10'000, 20.0f},
        // An incremental turn backward becomes the same place reached forward.
        {"L2 A1 D1\nG91 G1 Y-340 F600\n", 350.0f, 20'000, 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // Wrap and distance mode outlive a job, so each case starts with wrapping off and absolute
        // positions.
        g_RotaryWrap = {0, 1};
        g_DistanceMode = app::kDistanceAbsolute;
        g_AxisKinds[1] = kRotaryKind;
        StandAt(1, c.start);
        // The step line counts real travel and is not wrapped with the position, so the travel is
        // the difference across the run.
        const std::int64_t before = LinePosition(1);
        ASSERT_EQ(RunLines(c.lines), 0);
        EXPECT_EQ(LinePosition(1) - before, c.travelSteps);
        EXPECT_FLOAT_EQ(g_AxisPosition[1], c.end);
        EXPECT_EQ(EngineSteps(1), static_cast<std::int32_t>(c.end * 1000.0f));
        EXPECT_EQ(g_SegmentEndSteps[1], EngineSteps(1));
        // A wrapped move sets the card's counter of Y with command record 1.
        using Commands = std::vector<std::array<std::int32_t, 3>>;
        // Start plus travel misses the end position only if the count was brought back: 350000 +
        // 20000 is not 10000, while 10000 + 10000 is 20000. The values are whole numbers a float
        // holds exactly, so comparing them directly works.
        const bool wrapped = c.end * 1000.0f != c.start * 1000.0f + static_cast<float>(c.travelSteps);
        const Commands expected = wrapped ? Commands{{1, 1, EngineSteps(1)}} : Commands{};
        EXPECT_EQ(CommandRecords(), expected);
    }
}

// The first move travels 20000 steps and the second, from 10 to 15 with wrapping off, 5000 more.
// Had the planner kept 370 as its position, the second would have run 355 degrees back.
TEST_F(AxisSettingTest, NextMoveStartsFromTheWrappedPosition) {
    g_AxisKinds[1] = kRotaryKind;
    StandAt(1, 350.0f);
    ASSERT_EQ(RunLines("L2 A1 D1\nG1 Y10 F600\nL2 A0\nG1 Y15\n"), 0);
    EXPECT_EQ(LinePosition(1), 25'000);
    EXPECT_EQ(EngineSteps(1), 15'000);
}

TEST_F(AxisSettingTest, L2ChangesOnlyTheSettingsItIsGiven) {
    ASSERT_EQ(RunLines("L2 A1 D0\nL2 D1\n"), 0);
    EXPECT_EQ(g_RotaryWrap.on, 1);
    EXPECT_EQ(g_RotaryWrap.direction, 1);
    ASSERT_EQ(RunLines("L2 A0\n"), 0);
    EXPECT_EQ(g_RotaryWrap.on, 0);
    EXPECT_EQ(g_RotaryWrap.direction, 1);
}

// At 200 steps per unit, X30 a minute is 30 x 200 / 60 = 100 steps per second. X3 would give 10
// and is raised to 20. Y, which no line names, stays at 20.
TEST_F(AxisSettingTest, L5SetsStartRatesInStepsPerSecondNeverBelowTwenty) {
    g_StepsPerUnit[0] = 200.0f;
    const struct {
        const char* line;
        int rate;
    } cases[] = {{"L5 X30", 100}, {"L5 X3", 20}, {"L5 X0", 20}, {"L5 X600", 2000}};
    for (const auto& c : cases) {
        ASSERT_EQ(RunLines(std::string(c.line) + "\n"), 0) << c.line;
        EXPECT_EQ(g_AxisJumpSpeed[0], c.rate) << c.line;
        EXPECT_EQ(g_AxisJumpSpeed[1], 20) << c.line;
    }
}

// L6 sets both accelerations, L6.1 the rapid one and L6.2 the feed one; without axis words each
// restores its own. The planner's value is 50 x 1000 / 60 = 833. It follows the set the last line
// dealt with: after the closing L6.1 it is the rapid 200000, although the feed value is still 50.
TEST_F(AxisSettingTest, L6FamilySetsOrRestoresTheirAccelerations) {
    const struct {
        const char* lines;
        std::array<float, 4> expected;  // feed X, rapid X, feed Y, rapid Y
        std::int32_t accelX;            // the planner's X acceleration, steps per s²
    } cases[] = {
        {"L6 X50\n", {50.0f, 50.0f, Accel(1), Accel(1)}, 833},
        {"L6.1 Y40\n", {Accel(0), Accel(0), Accel(1), 40.0f}, 200'000},
        {"L6.2 X30 Y20\n", {30.0f, Accel(0), 20.0f, Accel(1)}, 500},
        {"L6 X50 Y60\nL6\n", {Accel(0), Accel(0), Accel(1), Accel(1)}, 200'000},
        {"L6 X50 Y60\nL6.1\n", {50.0f, Accel(0), 60.0f, Accel(1)}, 200'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        ConfigureAccelerations();
        ASSERT_EQ(RunLines(c.lines), 0);
        EXPECT_EQ((std::array<float, 4>{g_AxisFeedAccel[0], g_AxisRapidAccel[0], g_AxisFeedAccel[1],
                                        g_AxisRapidAccel[1]}),
                  c.expected);
        EXPECT_EQ(g_AxisAccel[0], c.accelX);
    }
}

// P is a percentage of the accelerations in force, so two lines of P50 leave a quarter. Values of
// zero, below zero or above 100 end in error 15 and leave the accelerations as they were.
TEST_F(AxisSettingTest, L7ScalesEveryAccelerationAndRestoresTheConfiguredOnes) {
    const struct {
        const char* lines;
        int error;
        float factor;
    } cases[] = {
        {"L7 P50\n", 0, 0.5f},
        {"L7 P50\nL7 P50\n", 0, 0.25f},
        {"L7 P50\nL7 P50\nL7\n", 0, 1.0f},
        {"L7 P100\n", 0, 1.0f},
        {"L7 P150\n", 15, 1.0f},
        {"L7 P0\n", 15, 1.0f},
        {"L7 P-20\n", 15, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        ConfigureAccelerations();
        EXPECT_EQ(RunLines(c.lines), c.error);
        for (int axis = 0; axis < e2etest::kAxes; ++axis) {
            EXPECT_FLOAT_EQ(g_AxisFeedAccel[axis], Accel(axis) * c.factor) << axis;
            EXPECT_FLOAT_EQ(g_AxisRapidAccel[axis], Accel(axis) * c.factor) << axis;
        }
    }
    // The planner's set follows: X at a quarter of 200,000 steps per s².
    ConfigureAccelerations();
    ASSERT_EQ(RunLines("L7 P50\nL7 P50\n"), 0);
    EXPECT_EQ(g_AxisAccel[0], 50'000);
}

// A configured rapid of zero must not be restored as it stands, as it would leave the axis without
// acceleration.
TEST_F(AxisSettingTest, RestoreGivesAnAxisWithNoConfiguredRapidItsStartingValueNeverZero) {
    g_AxisRapidAccelSet[2] = 0.0f;
    ASSERT_EQ(RunLines("L7 P50\nL7\n"), 0);
    EXPECT_FLOAT_EQ(g_AxisRapidAccel[2], Accel(2));
    EXPECT_FLOAT_EQ(g_AxisFeedAccel[2], Accel(2));
}

// Distances become steps on each axis's own scale: X0.0126 x 2000 is 25.2, stored as 25, and
// Y0.0024 x 1000 is 2.4, stored as 2. A letter without a number takes that axis's configured
// steps, and L8 alone does so for both. L9 clears only the switch: Y keeps its 500.
TEST_F(AxisSettingTest, L8AndL9SwitchBacklashAndSetItPerAxis) {
    g_StepsPerUnit[0] = 2000.0f;
    Store(g_SharedMemory, shm::BacklashConfigured, 0, 7);
    Store(g_SharedMemory, shm::BacklashConfigured, 1, 9);
    const struct {
        const char* lines;
        int enabled;
        std::array<std::int32_t, 2> steps;  // X, Y in force
    } cases[] = {
        {"L8 X0.01\n", 1, {20, 0}},
        {"L8 X0.0126 Y0.0024\n", 1, {25, 2}},
        {"L8 X\n", 1, {7, 0}},
        {"L8\n", 1, {7, 9}},
        {"L8 Y0.5\nL9\n", 0, {0, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        g_BacklashEnabled = 0;
        for (int axis = 0; axis < 2; ++axis) Store(g_SharedMemory, shm::BacklashSteps, axis, 0);
        ASSERT_EQ(RunLines(c.lines), 0);
        EXPECT_EQ(g_BacklashEnabled, c.enabled);
        EXPECT_EQ((std::array<std::int32_t, 2>{Load(g_SharedMemory, shm::BacklashSteps, 0),
                                               Load(g_SharedMemory, shm::BacklashSteps, 1)}),
                  c.steps);
    }
}

}  // namespace
}  // namespace runnertest
