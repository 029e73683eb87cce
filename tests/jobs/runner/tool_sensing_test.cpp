// The tool-sensing commands of the M37 family in jobs on the engine and the simulated
// card: tool heights, registers, work offsets and the two reference values, worked out by
// hand from where the machine stands, and the files that keep them.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "data/settings/current_tools.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/stored_positions.h"
#include "data/state/axis_positions.h"
#include "data/state/registers.h"
#include "data/state/tool_sensing.h"
#include "files/user_data/positions.h"
#include "homing_job_fixture.h"
#include "interp/state.h"

namespace runnertest {
namespace {

constexpr int kSenseZ = 2;
constexpr int kSenseTools = 3;
constexpr int kSenseOutOfRange = 33;

class ToolSensingTest : public HomingJobTest {
protected:
    void SetUp() override {
        HomingJobTest::SetUp();
        if (HasFatalFailure()) return;
        SetFeedRate("111     ", 600.0f, motion::kFeedNormal);
        g_ToolCount = kSenseTools;
        g_PositionCount = 0;
        g_HomeCount = 0;
        g_PositionRecords = static_cast<PositionRecord*>(std::calloc(1 + kSenseTools, sizeof(PositionRecord)));
        for (int tool = 1; tool <= kSenseTools; ++tool) {
            PositionRecord& record = g_PositionRecords[ToolRecordIndex(tool)];
            record.kind = 3;
            record.toolHeight = static_cast<float>(tool);
            record.heightOffset = 0.25f * static_cast<float>(tool);
        }
        g_Positions.m_PositionsLoaded = 1;
        // Changer 1 on Z with the touch-off reference at 1.5, changer 2's at 2.5; tool 2
        // in the spindle.
        g_ToolChangerCount = 2;
        g_ToolChanger1Present = g_ToolChanger2Present = 1;
        g_ToolChangers[0] = {kSenseZ, 0.0f, 0.0f, 1.5f, 0};
        g_ToolChangers[1] = {3, 0.0f, 0.0f, 2.5f, 0};
        g_CurrentTool[0] = 2;
        for (int r = 0; r < machine::kRegisterCount; ++r) g_Registers[r] = static_cast<float>(r);
        g_ToolSenseValues[0] = g_ToolSenseValues[1] = 0.0f;
        g_ToolSenseResult[0] = g_ToolSenseResult[1] = 0.0f;
    }
    void TearDown() override {
        g_Positions.m_PositionsLoaded = 0;
        g_Positions.m_MachineStateLoaded = 0;
        ResetStoredPositions();
        g_ToolCount = 0;
        g_ToolChangerCount = g_ToolChanger1Present = g_ToolChanger2Present = 0;
        g_ToolChangers[0] = g_ToolChangers[1] = {};
        g_CurrentTool[0] = 0;
        for (float& r : g_Registers) r = 0.0f;
        for (int axis = 0; axis < app::kMaxAxes; ++axis) {
            g_WorkShifts[axis][0] = g_WorkOffset[axis] = g_LocalOffset[axis] = 0.0f;
        }
        g_ToolSenseValues[0] = g_ToolSenseValues[1] = 0.0f;
        g_ToolSenseResult[0] = g_ToolSenseResult[1] = 0.0f;
        HomingJobTest::TearDown();
    }

    static float ToolHeight(int tool) { return g_PositionRecords[ToolRecordIndex(tool)].toolHeight; }

    std::string ProgramFile(const char* name) const {
        std::ifstream file(folder_.Path() + "/" + name, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

// One line of the table: the job (Z stands at machine -10 when the M37 line runs, with a
// local offset of 0.5 on Z and a work offset of -3), the error, and what it wrote.
struct SenseCase {
    const char* job;
    int error;
    std::function<void()> check;
};

TEST_F(ToolSensingTest, EachFormWritesWhatItNames) {
    const SenseCase cases[] = {
        // The touched surface reads Z 2: the work offset is the position less it.
        {"M37 Z2", 0, [] {
             EXPECT_FLOAT_EQ(g_WorkOffset[kSenseZ], -12.0f);
             EXPECT_FLOAT_EQ(g_WorkShifts[kSenseZ][0], -12.0f);
         }},
        // O comes off the value on changer 1's axis.
        {"M37 Z2 O0.5", 0, [] { EXPECT_FLOAT_EQ(g_WorkOffset[kSenseZ], -11.5f); }},
        // Without the library flag (M) a tool's height is taken and the work offset stays.
        {"M37 Z2 T1", 0, [] {
             EXPECT_FLOAT_EQ(ToolHeight(1), -12.0f - 0.25f);
             EXPECT_FLOAT_EQ(g_WorkOffset[kSenseZ], -3.0f);
         }},
        {"M37 Z2 H4", 0, [] {
             EXPECT_FLOAT_EQ(g_Registers[4], -12.0f);
             EXPECT_FLOAT_EQ(g_WorkOffset[kSenseZ], -12.0f);
         }},
        // L: a gauge reading against changer 1's reference, or changer 2's above register 20.
        {"M37 H5 L7", 0, [] {
             EXPECT_FLOAT_EQ(g_Registers[5], 5.5f);
             EXPECT_FLOAT_EQ(g_WorkOffset[kSenseZ], -3.0f);
         }},
        {"M37 H25 L7", 0, [] { EXPECT_FLOAT_EQ(g_Registers[25], 4.5f); }},
        {"M37 T3 L7", 0, [] { EXPECT_FLOAT_EQ(ToolHeight(3), 5.5f); }},
        {"M37 H30", kSenseOutOfRange, [] { EXPECT_FLOAT_EQ(g_WorkOffset[kSenseZ], -3.0f); }},
        {"M37 Z1 H30", kSenseOutOfRange, [] { EXPECT_FLOAT_EQ(g_WorkOffset[kSenseZ], -3.0f); }},
        // Reference values from the vertical axis: machine position less the work offset.
        {"M37.1 Z1", 0, [] { EXPECT_FLOAT_EQ(g_ToolSenseValues[0], -7.0f); }},
        {"M37.2 Z1", 0, [] { EXPECT_FLOAT_EQ(g_ToolSenseValues[1], -7.0f); }},
        {"M37.1 X1", interp::kErrorSyntax, [] { EXPECT_FLOAT_EQ(g_ToolSenseValues[0], 0.0f); }},
        {"M37.2 X1 Z1", interp::kErrorSyntax, [] { EXPECT_FLOAT_EQ(g_ToolSenseValues[1], 0.0f); }},
        {"M37.3 S0.1 T0", 0, [] {
             for (int tool = 1; tool <= kSenseTools; ++tool) EXPECT_FLOAT_EQ(ToolHeight(tool), tool + 0.1f);
         }},
        {"M37.3 S0.5 H0", 0, [] {
             EXPECT_FLOAT_EQ(g_Registers[0], 0.5f);
             EXPECT_FLOAT_EQ(g_Registers[29], 29.5f);
         }},
        {"M37.3 S0.5 H7", 0, [] {
             EXPECT_FLOAT_EQ(g_Registers[7], 7.5f);
             EXPECT_FLOAT_EQ(g_Registers[8], 8.0f);
         }},
        {"M37.3 S0.5 M1", 0, [] {
             EXPECT_FLOAT_EQ(g_ToolSenseValues[0], -0.5f);
             EXPECT_FLOAT_EQ(g_ToolSenseValues[1], 0.0f);
         }},
        {"M37.3 S0.5 M0", 0, [] { EXPECT_FLOAT_EQ(g_ToolSenseValues[1], -0.5f); }},
        {"M37.3 Z0.25", 0, [] {
             EXPECT_FLOAT_EQ(g_WorkOffset[kSenseZ], -2.75f);
             EXPECT_FLOAT_EQ(g_WorkShifts[kSenseZ][0], -2.75f);
         }},
        {"M37.3 H30", kSenseOutOfRange, [] {}},
        {"M37.3 T4", kSenseOutOfRange, [] {}},
        {"M37.3 M3", kSenseOutOfRange, [] {}},
        // The sensed height: half of D less the program Z and the work offset.
        {"M37.1 Z0\nM37.5 D4", 0, [] {
             EXPECT_FLOAT_EQ(g_ToolSenseResult[0], 2.0f - (-7.5f) - (-3.0f));
             EXPECT_FLOAT_EQ(g_ToolSenseResult[1], -7.0f);
         }},
        {"M37.5", interp::kErrorSyntax, [] {}},
    };
    for (const SenseCase& c : cases) {
        SCOPED_TRACE(c.job);
        g_WorkOffset[kSenseZ] = g_WorkShifts[kSenseZ][0] = -3.0f;
        g_LocalOffset[kSenseZ] = 0.5f;
        g_ToolSenseValues[0] = g_ToolSenseValues[1] = 0.0f;
        for (int r = 0; r < machine::kRegisterCount; ++r) g_Registers[r] = static_cast<float>(r);
        for (int tool = 1; tool <= kSenseTools; ++tool) g_PositionRecords[ToolRecordIndex(tool)].toolHeight = static_cast<float>(tool);
        // Z -10 in machine coordinates: -10 less the two offsets in program coordinates.
        EXPECT_EQ(RunLines(std::string("G0 X1 Z-7.5\n") + c.job + "\n"), c.error);
        EXPECT_FLOAT_EQ(g_AxisPosition[kSenseZ], -10.0f);
        c.check();
    }
}

TEST_F(ToolSensingTest, TheLibraryFlagTakesTheToolOffsetOffAndSetsTheWorkOffset) {
    g_ToolChangers[0].m = 1;
    g_WorkOffset[kSenseZ] = g_WorkShifts[kSenseZ][0] = -3.0f;
    ASSERT_EQ(RunLines("G0 Z-7\nM37 Z2 T1\n"), 0);
    // Z2 less tool 2's height offset 0.5: the work offset -11.5, tool 1's height that less
    // its own offset 0.25.
    EXPECT_FLOAT_EQ(g_WorkOffset[kSenseZ], -11.5f);
    EXPECT_FLOAT_EQ(ToolHeight(1), -11.75f);
    ASSERT_EQ(RunLines("M37.1 Z0\n"), 0);
    // The reference of the tool-length axis counts the current tool's offset back in.
    EXPECT_FLOAT_EQ(g_ToolSenseValues[0], -10.0f + 11.5f + 0.5f);
}

// M37 waits for the machine: a move to the switches that stops short leaves the machine
// where the card stopped, and M37 reads that, not the move's end.
TEST_F(ToolSensingTest, TheTouchIsReadWhereTheMachineStopped) {
    WireHighSwitch(kSenseZ, 1, 2);
    SetSwitches({{2, kSenseZ, 8'000, 1}});
    ASSERT_EQ(RunLines("M28 G1 Z20 F60\nM37 Z10\n"), 0);
    const float stopped = static_cast<float>(LinePosition(kSenseZ)) / 1000.0f;
    EXPECT_LT(stopped, 9.0f);
    EXPECT_NEAR(g_AxisPosition[kSenseZ], stopped, 0.001f);
    EXPECT_NEAR(g_WorkOffset[kSenseZ], stopped - 10.0f, 0.001f);
}

// M37.3 writes the stored positions; TM1 and TM2 read the references, and the machine
// state file keeps them with the sensed height (D/2 less Z -4, and reference 1).
TEST_F(ToolSensingTest, ResultsAreKeptInTheFilesAndRead) {
    ASSERT_EQ(RunLines("G0 Z-4\nM37.3 S0.1 T0\nM37.1 Z0\nM37.2 Z0\nM37.3 S1 M2\nM37.5 D4\nL1 N6 V{TM1}\nL1 N7 V{TM2}\n"),
              0);
    EXPECT_NE(ProgramFile("SPOS.POS").find("H1.1000"), std::string::npos) << ProgramFile("SPOS.POS");
    EXPECT_FLOAT_EQ(g_Registers[6], -4.0f);
    EXPECT_FLOAT_EQ(g_Registers[7], -5.0f);
    g_Positions.m_MachineStateLoaded = 1;
    g_Positions.SaveMachineState();
    const std::string state = ProgramFile("CNC.POS");
    EXPECT_NE(state.find("G37=A-4.000000 B-5.000000"), std::string::npos) << state;
    EXPECT_NE(state.find("M37.5=H6.000000 Z-4.000000"), std::string::npos) << state;
}

}  // namespace
}  // namespace runnertest
