// Work modes selected in jobs: the offsets each kind takes and the moves it makes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "interp/state.h"
#include "offset_job_fixture.h"

namespace runnertest {
namespace {

constexpr float kUnsetWork = interp::kUnsetValue;

class WorkModeJobsTest : public OffsetJobTest {
protected:
    void SetUp() override {
        OffsetJobTest::SetUp();
        for (WorkModeSettings& mode : g_WorkModes) {
            mode = {};
            std::fill(std::begin(mode.offset), std::end(mode.offset), kUnsetWork);
            mode.m = 1;
        }
        g_WorkMode = 0;
    }

    // Mode `index` (0 for G54) of `kind` setting X and Y, with its M.
    static WorkModeSettings& Mode(int index, int kind, float x, float y, int m) {
        WorkModeSettings& mode = g_WorkModes[index];
        mode.kind = kind;
        mode.offset[0] = x;
        mode.offset[1] = y;
        mode.m = m;
        return mode;
    }
};

struct PlainCase {
    const char* name;
    int m;  // of G55
    std::vector<TraceStep> trace;
    std::array<float, 2> programXY;  // after G55
};

// G54 X1 Y2, G55 X5 Y-1; the tool at program (1, 1), Z at -1.
const PlainCase kPlainCases[] = {
    {"M1MovesInXAndY", 1, {Rapid(1'000, 2'000, 0), Rapid(2'000, 3'000, -1'000), Rapid(6'000, 0, -1'000)}, {1.0f, 1.0f}},
    {"M2RaisesZToMachine0First", 2,
     {Rapid(1'000, 2'000, 0), Rapid(2'000, 3'000, -1'000), Rapid(2'000, 3'000, 0), Rapid(6'000, 0, 0)},
     {1.0f, 1.0f}},
    {"M0MovesNothing", 0, {Rapid(1'000, 2'000, 0), Rapid(2'000, 3'000, -1'000)}, {-3.0f, 4.0f}},
};

class PlainWorkModeTest : public WorkModeJobsTest, public ::testing::WithParamInterface<PlainCase> {};

TEST_P(PlainWorkModeTest, MovesSoTheProgramPositionStays) {
    const PlainCase& c = GetParam();
    Mode(0, 0, 1.0f, 2.0f, 1);
    Mode(1, 0, 5.0f, -1.0f, c.m);
    WriteFile("MAIN.TAP", "G54\nG0 X1 Y1 Z-1\nG55\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    EXPECT_EQ(JobTrace(), c.trace);
    EXPECT_EQ(g_WorkMode, 1);
    EXPECT_FLOAT_EQ(g_AxisPosition[0] - g_WorkOffset[0], c.programXY[0]);
    EXPECT_FLOAT_EQ(g_AxisPosition[1] - g_WorkOffset[1], c.programXY[1]);
}

INSTANTIATE_TEST_SUITE_P(WorkModes, PlainWorkModeTest, ::testing::ValuesIn(kPlainCases),
                         [](const ::testing::TestParamInfo<PlainCase>& info) { return std::string(info.param.name); });

TEST_F(WorkModeJobsTest, AWordOnAnAxisTheModeDoesNotSetMovesItByTheWord) {
    // G55 sets only X; its Y word lowers the Y offset and moves Y with it.
    Mode(1, 0, 5.0f, kUnsetWork, 1);
    WriteFile("MAIN.TAP", "G0 X1 Y1\nG55 X2 Y0.5\nG0 Y1\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    EXPECT_FLOAT_EQ(g_WorkOffset[0], 3.0f);
    EXPECT_FLOAT_EQ(g_WorkOffset[1], -0.5f);
    // The last line finds Y already at its program position.
    EXPECT_EQ(JobTrace(), (std::vector<TraceStep>{Rapid(1'000, 1'000, 0), Rapid(4'000, 500, 0)}));
}

TEST_F(WorkModeJobsTest, RotaryToolModeTurnsItsAxisTheShortWayTowardTheTarget) {
    // At A 350, toward a point 10 degrees above the X direction: +20, to 370.
    WorkModeSettings& mode = Mode(2, 2, 0.0f, 0.0f, 1);
    mode.r = 1.0f;
    mode.a = kRotarySlot;
    const float tan10 = std::tan(10.0f * std::numbers::pi_v<float> / 180.0f);
    WriteFile("MAIN.TAP", "G0 A350\nG56 X10 Y" + std::to_string(10.0f * tan10) + "\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    const std::vector<TraceStep> trace = JobTrace();
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0], Rapid(0, 0, 0, 3'500));
    EXPECT_EQ(trace[1].end[kRotarySlot], 3'700);
    // The tool sits 1 along the 10-degree line from the axis: the offsets take it back.
    EXPECT_NEAR(g_WorkOffset[0], -0.984808f, 1e-5);
    EXPECT_NEAR(g_WorkOffset[1], -0.173648f, 1e-5);
    EXPECT_NEAR(static_cast<double>(trace[1].end[0]), -984.8, 1.0);
    EXPECT_NEAR(static_cast<double>(trace[1].end[1]), -173.6, 1.0);
}

TEST_F(WorkModeJobsTest, PivotHeadKeepsTheToolTipAndLeavingTurnsTheHeadBackFirst) {
    // Head radius 2, tool length 0.5 on Z, a local offset of 1 on X.
    Mode(0, 0, kUnsetWork, kUnsetWork, 1);
    WorkModeSettings& head = Mode(3, 3, kUnsetWork, kUnsetWork, 1);
    head.r = 2.0f;
    g_WorkShifts[2][0] = 0.5f;
    g_WorkOffset[2] = 0.5f;
    g_LocalOffset[0] = 1.0f;
    ASSERT_EQ(Run("G57 A90"), 0);
    EXPECT_FLOAT_EQ(g_WorkOffset[0], -2.5f);
    EXPECT_FLOAT_EQ(g_WorkOffset[2], -2.0f);
    ASSERT_EQ(Run("G54"), 0);
    EXPECT_FLOAT_EQ(g_WorkOffset[0], 0.0f);
    EXPECT_FLOAT_EQ(g_WorkOffset[2], 0.5f);
    // In: the head turns, then X and Z bring the tip back to program (-1, -0.5). Out: the
    // head turns back to 0 before X and Z return under the plain offsets.
    EXPECT_EQ(JobTrace(), (std::vector<TraceStep>{Rapid(0, 0, 0, 900), Rapid(-2'500, 0, -2'500, 900),
                                                  Rapid(-2'500, 0, -2'500, 0), Rapid(0, 0, 0, 0)}));
}

TEST_F(WorkModeJobsTest, PivotHeadOfNoRadiusChangesNothing) {
    Mode(3, 3, kUnsetWork, kUnsetWork, 1);
    g_WorkOffset[0] = 0.0f;
    ASSERT_EQ(Run("G57 A90"), 0);
    EXPECT_EQ(g_WorkMode, 3);
    EXPECT_EQ(g_WorkOffset[0], 0.0f);
    EXPECT_EQ(g_WorkOffset[2], 0.0f);
    EXPECT_TRUE(JobTrace().empty());
}

TEST_F(WorkModeJobsTest, AlwaysMoveModeMovesWhateverItsM) {
    Mode(4, 4, 3.0f, kUnsetWork, 0);
    ASSERT_EQ(Run("G58 X7"), 0);
    EXPECT_FLOAT_EQ(g_WorkOffset[0], 3.0f);
    EXPECT_EQ(JobTrace(), (std::vector<TraceStep>{Rapid(3'000, 0, 0)}));
}

TEST_F(WorkModeJobsTest, RefusedModesChangeNothing) {
    struct Case {
        const char* name;
        int kind;
        int axis;  // A of the mode
        int error;
    };
    const Case cases[] = {
        {"rotary tool on no axis", 2, 6, interp::kErrorSyntax},
        {"rotary tool on a negative axis", 2, -1, interp::kErrorSyntax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkModeSettings& mode = Mode(5, c.kind, 1.0f, 1.0f, 1);
        mode.r = 1.0f;
        mode.a = c.axis;
        EXPECT_EQ(Run("G59 X1"), c.error);
        EXPECT_EQ(g_WorkMode, 0);
        EXPECT_EQ(g_WorkOffset[0], 0.0f);
    }
    EXPECT_TRUE(Moves().empty());
}

}  // namespace
}  // namespace runnertest
