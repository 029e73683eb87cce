// Offset commands in jobs: local offsets, tool lengths from the machine state file,
// crossings and rotations from the stored positions file, scaling, the offsets a
// sub-program keeps, the knife axis turned with the rotation, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/stored_positions.h"
#include "data/state/local_offsets.h"
#include "data/state/registers.h"
#include "interp/state.h"
#include "motion/move_transform.h"
#include "offset_job_fixture.h"

namespace runnertest {
namespace {

class OffsetJobsTest : public OffsetJobTest {
protected:
    void TearDown() override {
        g_Positions.ResetToStartState();
        ResetStoredPositions();
        OffsetJobTest::TearDown();
    }

    // SPOS.POS with P0 to P7: P1 (0, 0), P2 (1, 0), P3 (0.5, -1), P4 (0.5, 1), P5 (0, 1),
    // P6 (1, 1), P7 at P1, and one tool of height 2 and height offset 0.5.
    void LoadPositions() {
        g_PositionCount = 7;
        g_HomeCount = 0;
        g_ToolCount = 1;
        WriteUserData("SPOS.POS",
                      "ABS=N\"P0\" X0 Y0\nABS=N\"P1\" X0 Y0\nABS=N\"P2\" X1 Y0\nABS=N\"P3\" X0.5 Y-1\n"
                      "ABS=N\"P4\" X0.5 Y1\nABS=N\"P5\" X0 Y1\nABS=N\"P6\" X1 Y1\nABS=N\"P7\" X0 Y0\n"
                      "TC=N\"T1\" H2 O0.5\n");
        g_Positions.LoadPositions();
        ASSERT_NE(g_PositionRecords, nullptr);
        ASSERT_EQ(g_PositionRecords[4].axis[1], 1.0f);
    }
};

TEST_F(OffsetJobsTest, G92GivesTheCurrentPositionItsProgramCoordinate) {
    g_WorkOffset[0] = 2.0f;
    WriteFile("MAIN.TAP", "G0 X10\nG92 X0\nG0 X5\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    EXPECT_EQ(JobTrace(), (std::vector<TraceStep>{Rapid(12'000, 0, 0), Rapid(17'000, 0, 0)}));
    EXPECT_EQ(CardSteps(), (Steps{17'000, 0, 0, 0}));
    // The end of a job file takes back the local offsets set inside it.
    EXPECT_FLOAT_EQ(g_LocalOffset[0], 0.0f);
    // Typed lines keep them.
    ASSERT_EQ(Run("G53 X12"), 0);
    ASSERT_EQ(Run("G92 X0"), 0);
    EXPECT_FLOAT_EQ(g_LocalOffset[0], 10.0f);
}

TEST_F(OffsetJobsTest, LocalOffsetsAreSetAddedPutAsideAndBroughtBack) {
    struct Case {
        std::vector<const char*> lines;
        float local;     // X local offset at the end
        float last;      // X offset put aside
        std::int64_t x;  // card steps of X after "G0 X1"
    };
    const Case cases[] = {
        {{"G92.1 X3", "G92"}, 0.0f, 3.0f, 1'000},
        {{"G92.1 X3", "G92", "G92.3"}, 3.0f, 3.0f, 4'000},
        {{"G92.1 X3", "G92.3"}, 0.0f, 3.0f, 1'000},
        {{"G92.1 X3", "G92.3", "G92.3"}, 3.0f, 3.0f, 4'000},
        {{"G92.1 X3", "G92.2 X1.5"}, 4.5f, 0.0f, 5'500},
        {{"G92.2 X-1", "G92.2 X-1"}, -2.0f, 0.0f, -1'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.lines));
        std::fill(std::begin(g_LocalOffset), std::end(g_LocalOffset), 0.0f);
        std::fill(std::begin(g_LastLocalOffset), std::end(g_LastLocalOffset), 0.0f);
        for (const char* line : c.lines) ASSERT_EQ(Run(line), 0);
        ASSERT_EQ(Run("G0 X1"), 0);
        EXPECT_FLOAT_EQ(g_LocalOffset[0], c.local);
        EXPECT_FLOAT_EQ(g_LastLocalOffset[0], c.last);
        EXPECT_EQ(CardSteps()[0], c.x);
        ASSERT_EQ(Run("G53 X0"), 0);
    }
}

TEST_F(OffsetJobsTest, G92_4PutsTheOriginAtTheCrossingOfTwoLinesOfStoredPositions) {
    LoadPositions();
    ASSERT_EQ(Run("G92.4 A1 B2 C3 D4"), 0);
    EXPECT_FLOAT_EQ(g_LocalOffset[0], 0.5f);
    EXPECT_FLOAT_EQ(g_LocalOffset[1], 0.0f);
    ASSERT_EQ(Run("G0 X1 Y1"), 0);
    EXPECT_EQ(CardSteps(), (Steps{1'500, 1'000, 0, 0}));
    // Parallel lines have no crossing: nothing changes.
    ASSERT_EQ(Run("G92.4 A1 B2 C5 D6"), 0);
    EXPECT_FLOAT_EQ(g_LocalOffset[0], 0.5f);
    EXPECT_FLOAT_EQ(g_LocalOffset[1], 0.0f);
}

TEST_F(OffsetJobsTest, G43TakesTheToolLengthFromARegisterOrATool) {
    LoadPositions();
    WriteUserData("CNC.POS", "H5=1.25\n");
    g_Positions.LoadMachineState();
    ASSERT_FLOAT_EQ(g_Registers[5], 1.25f);
    struct Case {
        const char* line;
        float offset;  // Z work offset after the line
    };
    const Case cases[] = {
        {"G43 H5", 1.25f},
        {"G49", 0.0f},
        // The component stays after G49; G43 without T or H brings it back.
        {"G43", 1.25f},
        {"G43 T1", 2.5f},
        // Beyond the tools no tool data is taken; component 0 is still copied.
        {"G43 T9", 2.5f},
        {"G43 T0 H5", 2.5f},
        {"G43 Z H5", 1.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(Run(c.line), 0);
        EXPECT_FLOAT_EQ(g_WorkOffset[2], c.offset);
        EXPECT_FLOAT_EQ(g_WorkOffset[0], 0.0f);
    }
    ASSERT_EQ(Run("G0 Z0"), 0);
    EXPECT_EQ(CardSteps(), (Steps{0, 0, 1'250, 0}));
}

TEST_F(OffsetJobsTest, ScalingAboutACentreAndG50UndoingIt) {
    WriteFile("MAIN.TAP", "G51 C2 X2 Y2\nG1 X3 F600\nG50\nG1 X3\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    EXPECT_EQ(JobTrace(), (std::vector<TraceStep>{Feed(4'000, 0, 0), Feed(3'000, 0, 0)}));
}

TEST_F(OffsetJobsTest, L92KeepsASubProgramsLocalOffsetsAfterItReturns) {
    struct Case {
        const char* sub;
        std::int64_t x;  // card steps after "G0 X1" in the calling file
    };
    const Case cases[] = {
        {"G92.1 X5\nL92\nM99\n", 6'000},
        {"G92.1 X5\nM99\n", 1'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sub);
        WriteFile("SUB.TAP", c.sub);
        WriteFile("MAIN.TAP", "M98 SUB.TAP\nG0 X1\n");
        ASSERT_EQ(Run("MAIN.TAP"), 0);
        EXPECT_EQ(CardSteps()[0], c.x);
        ASSERT_EQ(Run("G53 X0"), 0);
    }
}

TEST_F(OffsetJobsTest, RotationAlongTwoStoredPositionsUsesTheSineOnly) {
    LoadPositions();
    g_LocalOffset[0] = 0.25f;
    ASSERT_EQ(Run("G52.1 A1 B6"), 0);
    EXPECT_NEAR(g_Rotation.angleDegrees, 45.0f, 1e-4);
    EXPECT_FLOAT_EQ(g_Rotation.centreX, 0.25f);
    // P2 (1, 0) to P5 (0, 1) points up and to the left, and still reads 45 degrees.
    ASSERT_EQ(Run("G52.1 A2 B5"), 0);
    EXPECT_NEAR(g_Rotation.angleDegrees, 45.0f, 1e-4);
    // The rotation turns a move about its centre.
    g_LocalOffset[0] = 0.0f;
    WriteFile("MAIN.TAP", "G52 I0 J0 A90\nG0 X1\nG50\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    EXPECT_EQ(CardSteps(), (Steps{0, 1'000, 0, 0}));
}

TEST_F(OffsetJobsTest, KnifeAxisTurnsAgainstTheRotationAndBackWithoutMoving) {
    g_KnifeSettings.configured = 1;
    g_KnifeSettings.n = kRotarySlot;
    ASSERT_EQ(Run("G0 A10"), 0);
    ASSERT_EQ(CardSteps()[kRotarySlot], 100);
    ASSERT_EQ(Run("G52 A30"), 0);
    EXPECT_FLOAT_EQ(g_AxisPosition[kRotarySlot], 340.0f);
    EXPECT_EQ(CardSteps()[kRotarySlot], 3'400);
    ASSERT_EQ(Run("G50"), 0);
    EXPECT_FLOAT_EQ(g_AxisPosition[kRotarySlot], 10.0f);
    EXPECT_EQ(CardSteps()[kRotarySlot], 100);
    EXPECT_EQ(g_Rotation.angleDegrees, 0.0f);
    // Turned while the knife still moves: the engine ends where the planner has it.
    WriteFile("MAIN.TAP", "G0 A20\nG52 A30\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    EXPECT_FLOAT_EQ(g_AxisPosition[kRotarySlot], 350.0f);
    EXPECT_EQ(CardSteps()[kRotarySlot], 3'500);
    ASSERT_EQ(Run("G50"), 0);
    EXPECT_EQ(CardSteps()[kRotarySlot], 200);
    // No knife: the axis stays.
    g_KnifeSettings.configured = 0;
    WriteFile("MAIN.TAP", "G52 A30\nG50\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    EXPECT_FLOAT_EQ(g_AxisPosition[kRotarySlot], 20.0f);
}

TEST_F(OffsetJobsTest, RefusedLinesEndTheJobAndChangeNothing) {
    LoadPositions();
    struct Case {
        const char* line;
        int error;
    };
    const Case cases[] = {
        {"G92.4 A1 B2 C3", interp::kErrorParameterNotSpecified},
        {"G52.1 A1", interp::kErrorParameterNotSpecified},
        {"G43 H30", interp::kErrorSyntax},
        {"G43 H-2", interp::kErrorSyntax},
        {"G92.4 A1 B2 C3 D8", interp::kErrorSyntax},
        {"G92.4 A-1 B2 C3 D4", interp::kErrorSyntax},
        {"G52.1 A1 B99", interp::kErrorSyntax},
        // P7 stands where P1 does: no direction.
        {"G52.1 A1 B7", interp::kErrorSyntax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        released_.clear();
        WriteFile("MAIN.TAP", std::string(c.line) + "\nG0 X1\n");
        EXPECT_EQ(Run("MAIN.TAP"), c.error);
        EXPECT_EQ(g_LocalOffset[0], 0.0f);
        EXPECT_EQ(g_WorkOffset[2], 0.0f);
        EXPECT_EQ(g_Rotation.angleDegrees, 0.0f);
        EXPECT_EQ(CardSteps(), (Steps{0, 0, 0, 0}));
    }
}

}  // namespace
}  // namespace runnertest
