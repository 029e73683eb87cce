// Position records, the material rectangle and the counters in jobs: L500 and L501 store
// into SPOS.POS once the machine has stopped, L500.2 edits a tool, L502 and L503.
#include <array>
#include <string>

#include "data/settings/current_tools.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/stored_positions.h"
#include "data/state/counters.h"
#include "files/user_data/positions.h"
#include "interp/state.h"
#include "machine/material_rect_commands.h"
#include "machine_job_fixture.h"

namespace runnertest {
namespace {

// Marks a value that is not set: an axis the command did not name, or a diameter or compensation
// that was cleared.
constexpr float kUnsetPosition = 1e8f;

// Gives each test a small set of records with known limits, so that the first number past the end
// is P6, H4 or T7. Tests check both the records in memory and the text of SPOS.POS, because a
// command has to change the two together.
class PositionRecordTest : public MachineJobTest {
protected:
    // Five positions, three homes and six tools, loaded from a new SPOS.POS.
    void SetUp() override {
        MachineJobTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be
        // checked before going on.
        if (HasFatalFailure()) return;
        // The counts have to be set before the load, since the record index depends on them: homes
        // follow the positions.
        g_PositionCount = 5;
        g_HomeCount = 3;
        g_ToolCount = 6;
        g_Positions.LoadPositions();
        ASSERT_NE(g_PositionRecords, nullptr);
    }
    void TearDown() override {
        g_Positions.FreePositionRecords();
        MachineJobTest::TearDown();
    }

    // Home numbers start at 1, as position numbers do, so with five positions H2 is record 7.
    static PositionRecord& Home(int h) { return g_PositionRecords[g_PositionCount + h]; }
    static PositionRecord& Tool(int t) { return g_PositionRecords[ToolRecordIndex(t)]; }
    static std::array<float, 3> Axes(const PositionRecord& record) {
        return {record.axis[0], record.axis[1], record.axis[2]};
    }
    // SPOS.POS's line of record `index` (the header and the unit come first).
    std::string SavedLine(int index) const {
        // Reads index + 3 lines and keeps the last: record 3 is on the sixth line, after the
        // header, the unit and records 0 to 2.
        std::istringstream lines(ReadBack("SPOS.POS"));
        std::string line;
        for (int n = 0; n <= index + 2 && std::getline(lines, line); ++n) {}
        return line;
    }
};

TEST_F(PositionRecordTest, L500StoresTheProgramPositionNamedAndSavesItOnceTheMachineStopped) {
    g_WorkOffset[0] = 1.0f;
    g_LocalOffset[1] = 0.5f;
    // Program X 4 and Y 3 are machine X 5 and Y 3.5.
    ASSERT_EQ(RunLines("G1 X4 Y3 F600\nL500 P3 X Y N\"Corner\"\n"), 0);
    ASSERT_EQ(EngineSteps(1), 3500);
    const PositionRecord& record = g_PositionRecords[3];
    // The nine characters of "P3 Corner" are filled with blanks to 37.
    const std::string name = "P3 Corner" + std::string(28, ' ');
    EXPECT_EQ(std::string(record.name), name);
    EXPECT_EQ(name.size(), 37u);
    EXPECT_EQ(record.kind, 1);
    EXPECT_EQ(record.lift, 1);
    EXPECT_EQ(Axes(record), (std::array<float, 3>{4.0f, 3.0f, kUnsetPosition}));
    // Z was not named, so its unset value stays out of the saved line instead of being written as
    // a number.
    EXPECT_EQ(SavedLine(3), "LOC=N\"" + name + "\" X4.0000 Y3.0000");
}

TEST_F(PositionRecordTest, L500SelectsExactlyOneRecordInRangeAndItsLiftFlag) {
    const struct {
        const char* line;
        int error;
    } cases[] = {
        {"L500 P3 H1 X", 3}, {"L500 X", 3},    {"L500 P0 X", 3},    {"L500 P6 X", 3},
        {"L500 H4 X", 3},    {"L500 T7 X", 3}, {"L500 P2 L2 X", 3}, {"L501 H1 T1 X", 3},
    };
    // The file is read again before each case, so a refused line is shown to have saved nothing,
    // whatever came before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string before = ReadBack("SPOS.POS");
        EXPECT_EQ(RunLines(std::string(c.line) + "\n"), c.error);
        EXPECT_EQ(ReadBack("SPOS.POS"), before);
    }
}

// The machine stands at X1 Z-2. H2 takes its written values as they are, H3 takes the position
// with Z as -2 - 0.5 = -2.5, and T1 gets X 1 + 1 = 2. The X work offset of 7 enters none of them.
TEST_F(PositionRecordTest, L500StoresHomesAndToolsWithTheirOwnRules) {
    StandAt(0, 1.0f);
    StandAt(2, -2.0f);
    g_WorkOffset[2] = 0.5f;
    g_WorkOffset[0] = 7.0f;
    ASSERT_EQ(RunLines("L500 H2 I1 X0 Y0 Z5\nL501 H3 L0 C1.5\nL500 T1 X1 N\"a very long name that is cut to fit it\"\n"),
              0);
    EXPECT_EQ(Axes(Home(2)), (std::array<float, 3>{0.0f, 0.0f, 5.0f}));
    EXPECT_EQ(Home(2).kind, 2);
    EXPECT_EQ(SavedLine(g_PositionCount + 2), "HOME=N\"H2" + std::string(34, ' ') + "\" X0.0000 Y0.0000 Z5.0000");
    // No axis named: every axis at its position; the vertical one less its work offset.
    EXPECT_EQ(Axes(Home(3)), (std::array<float, 3>{1.0f, 0.0f, -2.5f}));
    EXPECT_EQ(Home(3).lift, 0);
    EXPECT_FLOAT_EQ(Home(3).clearance, 1.5f);
    // A tool position is a machine position plus the value; only X named.
    EXPECT_EQ(Axes(Tool(1)), (std::array<float, 3>{2.0f, kUnsetPosition, kUnsetPosition}));
    EXPECT_EQ(Tool(1).kind, 3);
    // The name text keeps 33 characters.
    EXPECT_EQ(std::string(Tool(1).name), "T1 a very long name that is cut to f ");
}

TEST_F(PositionRecordTest, L500_2KeepsTheDiametersAndCompensationInAgreement) {
    const struct {
        const char* line;
        int error;
        std::array<float, 3> dac;  // nominal, actual, compensation
    } steps[] = {
        {"L500.2 T4 N0.25", 0, {0.25f, 0.25f, 0.0f}},
        {"L500.2 T4 C0.1", 0, {0.25f, 0.45f, 0.1f}},
        {"L500.2 T4 A0.3", 0, {0.25f, 0.3f, 0.025f}},
        {"L500.2 T4 N0.2", 0, {0.2f, 0.3f, 0.05f}},
        {"L500.2 T4 C", 0, {0.2f, 0.2f, kUnsetPosition}},
        {"L500.2 T4 N", 0, {kUnsetPosition, kUnsetPosition, kUnsetPosition}},
        {"L500.2 T4 A0.5", 0, {0.5f, 0.5f, 0.0f}},
        {"L500.2", 23, {0.5f, 0.5f, 0.0f}},
        {"L500.2 T", 23, {0.5f, 0.5f, 0.0f}},
        {"L500.2 T7 N1", 33, {0.5f, 0.5f, 0.0f}},
        {"L500.2 T0 N1", 33, {0.5f, 0.5f, 0.0f}},
        // A speed past the record's integer changes nothing.
        {"L500.2 T4 N1 S3000000000", 33, {0.5f, 0.5f, 0.0f}},
    };
    // The steps build on each other: each one starts from the values the one before it left, so
    // their order can't be changed.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.line);
        EXPECT_EQ(RunLines(std::string(s.line) + "\n"), s.error);
        // Tool 4 is checked even when the line names another tool or none, to show that a refused
        // line left it alone.
        const PositionRecord& tool = Tool(4);
        EXPECT_NEAR(tool.nominalDiameter, s.dac[0], 1e-6);
        EXPECT_NEAR(tool.actualDiameter, s.dac[1], 1e-6);
        EXPECT_NEAR(tool.compensation, s.dac[2], 1e-6);
    }
}

TEST_F(PositionRecordTest, L500_2ToolOfALoadedChangerWithOffsetsOnMovesItsAxisOffset) {
    g_ToolChangers[0] = {2, 0.0f, 0.0f, 0.0f, 1};
    g_ToolChangers[1] = {2, 0.0f, 0.0f, 0.0f, 1};
    g_CurrentTool[0] = 4;
    g_CurrentTool[1] = 0;
    ASSERT_EQ(RunLines("L500.2 T4 H2 O0.5 M3 S12000\n"), 0);
    EXPECT_FLOAT_EQ(Tool(4).toolHeight, -2.0f);
    EXPECT_FLOAT_EQ(Tool(4).heightOffset, -0.5f);
    EXPECT_FLOAT_EQ(Tool(4).maxCurrent, 3.0f);
    EXPECT_EQ(Tool(4).maxSpeed, 12000);
    EXPECT_FLOAT_EQ(g_WorkShifts[2][0], -2.5f);
    EXPECT_FLOAT_EQ(g_WorkOffset[2], -2.5f);
    // Another tool, or offsets switched off, leaves the axis alone.
    g_WorkOffset[2] = 0.0f;
    // The offset was set to 0 just before, so a shift made by either of the next two jobs would
    // show in the check at the end.
    ASSERT_EQ(RunLines("L500.2 T5 H1\n"), 0);
    g_ToolChangers[0].m = 0;
    ASSERT_EQ(RunLines("L500.2 T4 H1\n"), 0);
    EXPECT_FLOAT_EQ(g_WorkOffset[2], 0.0f);
}

TEST_F(PositionRecordTest, L502ShowsTheRectangleInMachineCoordinatesAndABareOneToggles) {
    g_LocalOffset[0] = 1.0f;
    g_WorkOffset[1] = 2.0f;
    ASSERT_EQ(RunLines("L502 X0 Y0 W24 H12\n"), 0);
    EXPECT_EQ(g_MaterialRect.shown, 1);
    EXPECT_EQ((std::array<float, 4>{g_MaterialRect.x, g_MaterialRect.y, g_MaterialRect.width, g_MaterialRect.height}),
              (std::array<float, 4>{1.0f, 2.0f, 24.0f, 12.0f}));
    // A bare L502 only flips the shown flag. The stored size survives being hidden, which the
    // width check below confirms.
    ASSERT_EQ(RunLines("L502\n"), 0);
    EXPECT_EQ(g_MaterialRect.shown, 0);
    ASSERT_EQ(RunLines("L502\n"), 0);
    EXPECT_EQ(g_MaterialRect.shown, 1);
    EXPECT_FLOAT_EQ(g_MaterialRect.width, 24.0f);
    // Deferred behind a move, on the file's last line.
    ASSERT_EQ(RunLines("L502 X0 Y0 W24 H12\nG0 X1\nL502\n"), 0);
    // The first line shows the rectangle and the last one hides it, so a final L502 that was
    // dropped would leave 1 here.
    EXPECT_EQ(g_MaterialRect.shown, 0);
}

// Steps stop at the ends of the range: 32768 + 1 stays 32768 and 0 - 1 stays 0. A V out of range
// is ignored without an error and the step beside it still counts, so V40000 I5 takes 10 to 15. A
// line without a counter or without an action gives error 23.
TEST_F(PositionRecordTest, L503SetsAndStepsACounterWithinItsRange) {
    const struct {
        const char* line;
        int start;
        int error;
        int end;
    } cases[] = {
        {"L503 C2 I1", 32768, 0, 32768}, {"L503 C2 V0", 32768, 0, 0},   {"L503 C2 I5", 10, 0, 15},
        {"L503 C2 D1", 0, 0, 0},         {"L503 C2 D4", 10, 0, 6},      {"L503 C2 V40000 I5", 10, 0, 15},
        {"L503 C2 V-1", 10, 0, 10},      {"L503 C12 V5", 10, 0, 10},    {"L503 C2", 10, 23, 10},
        {"L503 V1", 10, 23, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        g_Counters[2] = c.start;
        EXPECT_EQ(RunLines(std::string(c.line) + "\n"), c.error);
        // Counter 2 is checked in every case, so C12 and the line without C also show that they
        // don't fall back on it.
        EXPECT_EQ(g_Counters[2], c.end);
    }
}

}  // namespace
}  // namespace runnertest
