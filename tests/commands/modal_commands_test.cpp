// The modal commands run through whole lines: the modes and settings they leave, the
// lines they refuse, and the G09= settings key that runs the same command.
#include <cmath>
#include <limits>
#include <numbers>

#include "files/settings_file/machine_ini.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_tools.h"
#include "data/settings/units.h"
#include "gcode_fixture.h"
#include "commands/modal_commands.h"
#include "motion/speed/corner_command.h"
#include "motion/linear_planner.h"
#include "motion/move_segment.h"
#include "motion/planner_mode.h"

namespace interptest {
namespace {

class ModalTest : public GcodeTest {
protected:
    void SetUp() override {
        GcodeTest::SetUp();
        g_CornerLow = 1;
        g_CornerHigh = 4;
        g_CornerHighSaved = 0;
        g_CornerAngle = 0.0f;
        g_RotaryFeed = {0, 2, 0.0f};
    }
};

TEST_F(ModalTest, DistanceAndInverseTimeModesAndTheRestOfTheLineGoesOn) {
    ASSERT_EQ(RunLine("G91 G0 X1"), 0);
    EXPECT_EQ(g_DistanceMode, '[');
    ASSERT_EQ(RunLine("X1"), 0);
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 2.0f);
    ASSERT_EQ(RunLine("G90 X5"), 0);
    EXPECT_EQ(g_DistanceMode, 'Z');
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 5.0f);
    ASSERT_EQ(RunLine("G93"), 0);
    EXPECT_EQ(g_InverseTimeMode, 1);
    EXPECT_EQ(RunLine("G1 X1"), 74);
    ASSERT_EQ(RunLine("G94 G1 X1 F100"), 0);
    EXPECT_EQ(g_InverseTimeMode, 0);
}

TEST_F(ModalTest, RotarySurfaceFeedNeedsFToStartAndGoesOffWithout) {
    EXPECT_EQ(RunLine("G95"), interp::kErrorParameterNotSpecified);
    EXPECT_EQ(g_RotaryFeed.on, 0);
    ASSERT_EQ(RunLine("G95 F100 V1"), 0);
    EXPECT_EQ(g_RotaryFeed.on, 1);
    EXPECT_FLOAT_EQ(g_RotaryFeed.feed, 100.0f);
    EXPECT_EQ(g_RotaryFeed.radiusSlot, 1);
    ASSERT_EQ(RunLine("G95 F50"), 0);
    EXPECT_FLOAT_EQ(g_RotaryFeed.feed, 50.0f);
    EXPECT_EQ(g_RotaryFeed.radiusSlot, 2);  // V defaults to 2
    ASSERT_EQ(RunLine("G95"), 0);
    EXPECT_EQ(g_RotaryFeed.on, 0);
    // The radius is read from an axis slot: one outside the axes is refused.
    EXPECT_EQ(RunLine("G95 F100 V9"), interp::kErrorSyntax);
    EXPECT_EQ(RunLine("G95 F100 V-1"), interp::kErrorSyntax);
    EXPECT_EQ(g_RotaryFeed.on, 0);
}

TEST_F(ModalTest, CurveDetectionTakesOnlyTheLettersGiven) {
    ASSERT_EQ(RunLine("G08 E1 L2.5 N4 T0.1"), 0);
    EXPECT_EQ(g_LookAheadEnabled, 1);
    EXPECT_FLOAT_EQ(g_LookAheadMaxLength, 2.5f);
    EXPECT_EQ(g_LookAheadMinCount, 4);
    EXPECT_FLOAT_EQ(g_LookAheadDeviation, 0.1f);
    ASSERT_EQ(RunLine("G8 N7.9"), 0);
    EXPECT_EQ(g_LookAheadMinCount, 7);
    EXPECT_FLOAT_EQ(g_LookAheadMaxLength, 2.5f);
    // Counts past the int range are held to it.
    ASSERT_EQ(RunLine("G8 E18446744073709551615 N-99999999999"), 0);
    EXPECT_EQ(g_LookAheadEnabled, std::numeric_limits<int>::max());
    EXPECT_EQ(g_LookAheadMinCount, std::numeric_limits<int>::min());
}

struct CornerCase {
    const char* line;
    int low;
    int high;
    int plannerMode;
    int mode3;
    float gain;
};

TEST_F(ModalTest, CornerSettingsWorkedOutByHand) {
    const float halfTurn = std::numbers::pi_v<float>;
    const CornerCase cases[] = {
        {"G09 H1 L5", 1, 1, 1, 0, 0.0f},  // high below low: low becomes 1
        {"G09 T3", 1, 4, 1, 1, 0.0f},     // only the one-shot flag
        {"G09 T2", 1, 4, 2, 0, 0.0f},
        {"G09 T7", 1, 4, 1, 0, 0.0f},     // larger values change nothing
        {"G09 L0", 1, 4, 1, 0, 0.0f},     // at least 1
        {"G09 H8 L2 A90", 2, 8, 1, 0, std::asin(6.0f / 8.0f) / (halfTurn / 2.0f)},
    };
    for (const CornerCase& c : cases) {
        g_CornerLow = 1;
        g_CornerHigh = 4;
        g_CornerAngle = 0.0f;
        g_PlannerMode = 1;
        ASSERT_EQ(RunLine(c.line), 0) << c.line;
        EXPECT_EQ(g_CornerLow, c.low) << c.line;
        EXPECT_EQ(g_CornerHigh, c.high) << c.line;
        EXPECT_EQ(g_PlannerMode, c.plannerMode) << c.line;
        EXPECT_EQ(g_CornerMode3, c.mode3) << c.line;
        EXPECT_NEAR(g_CornerGain, c.gain, 1e-6) << c.line;
    }
}

// A term past the int range has no int value: it must stop at the largest int, never wrap
// below the guaranteed 1.
TEST_F(ModalTest, CornerTermsPastTheIntRangeStopAtTheLargestInt) {
    constexpr int kMost = std::numeric_limits<int>::max();
    const CornerCase cases[] = {
        {"G09 H3000000000", 1, kMost, 1, 0, 0.0f},
        {"G09 S3000000000", 1, kMost, 1, 0, 0.0f},
        {"G09 H3000000000 L3000000000", kMost, kMost, 1, 0, 0.0f},
        {"G09 H3000000000 L-3000000000", 1, kMost, 1, 0, 0.0f},
    };
    for (const CornerCase& c : cases) {
        g_CornerLow = 1;
        g_CornerHigh = 4;
        g_CornerAngle = 0.0f;
        g_PlannerMode = 1;
        ASSERT_EQ(RunLine(c.line), 0) << c.line;
        EXPECT_EQ(g_CornerLow, c.low) << c.line;
        EXPECT_EQ(g_CornerHigh, c.high) << c.line;
    }
}

TEST_F(ModalTest, CornerHighIsSavedBySAndPutBackByR) {
    ASSERT_EQ(RunLine("G09 S9 F1.5"), 0);
    EXPECT_EQ(g_CornerHigh, 9);
    EXPECT_FLOAT_EQ(g_MaxFeedFactor, 1.5f);
    ASSERT_EQ(RunLine("G09 R"), 0);
    EXPECT_EQ(g_CornerHigh, 4);
    EXPECT_EQ(g_MaxFeedFactor, 0.0f);  // every G09 starts from no feed factor
}

TEST_F(ModalTest, SettingsKeyRunsTheCornerCommand) {
    char line[] = "G09=H6 L3 A30";
    const MachineIniKey* key = FindMachineIniKey(line, MachineIniKeys());
    ASSERT_NE(key, nullptr);
    ASSERT_NE(key->handler, nullptr);
    MachineIniReader reader;
    std::snprintf(reader.value, sizeof reader.value, "%s", "H6 L3 A30");
    reader.recognised = true;
    key->handler(reader);
    EXPECT_TRUE(reader.recognised);
    EXPECT_EQ(g_CornerHigh, 6);
    EXPECT_EQ(g_CornerLow, 3);
    EXPECT_NEAR(g_CornerGain, std::asin(0.5f) / (std::numbers::pi_v<float> / 6.0f), 1e-6);
    EXPECT_EQ(g_LineError, 0);
    EXPECT_EQ(g_PendingCommand, nullptr);
}

TEST_F(ModalTest, CompensationAndWorkModesWithNothingConfigured) {
    EXPECT_EQ(RunLine("G40 G0 X1"), 0);
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 1.0f);
    EXPECT_EQ(RunLine("G54 X1"), 0);
    EXPECT_EQ(RunLine("G60"), 0);
    // A tilting head standing upright with no tool length has no offsets to take.
    g_WorkModes[1].kind = 5;
    EXPECT_EQ(RunLine("G55"), 0);
    EXPECT_EQ(g_WorkMode, 1);
    EXPECT_FLOAT_EQ(g_WorkOffset[0], 0.0f);
}

TEST_F(ModalTest, UnitChangeWaitsForTheMachineWithTheRestOfItsLine) {
    g_UnitConvMode = 1;
    g_RequestedUnit = app::kNoUnitRequest;
    ASSERT_EQ(RunLine("G21 X1"), 0);
    EXPECT_NE(DeferredState(), 0);
    EXPECT_EQ(DeferredText(), "g21$X1");
    EXPECT_EQ(g_RequestedUnit, app::kNoUnitRequest);
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 0.0f);
    // A preview pass does not wait: the unit changes at once.
    Store(g_SharedMemory, shm::DeferredState, 0);
    g_PreviewMode.store(3);
    ASSERT_EQ(RunLine("G23"), 0);
    EXPECT_EQ(g_RequestedUnit, -1);
    g_PreviewMode.store(0);
}

}  // namespace
}  // namespace interptest
