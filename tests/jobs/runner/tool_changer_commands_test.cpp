// The tool changer commands in jobs: the tool and length offset each makes current, the
// command record that tells the engine, the tests that skip the next line, and the
// errors.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>
#include <string>

#include "data/settings/current_tools.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/settings_workmodes.h"
#include "data/settings/stored_positions.h"
#include "data/state/registers.h"
#include "interp/state.h"
#include "machine_job_fixture.h"
#include "jobs/job_thread_steps.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"

namespace runnertest {
namespace {

constexpr int kErrorIllegalValue = 15;
constexpr int kErrorToolChangerNotEnabled = 32;
// ChangerRecords matches this against a record's command code to pick out the changer commands
// among all the records a job releases.
constexpr int kCommandChangerTool = 15;
// Changer 1 sets the offset of the third axis, changer 2 that of the second.
constexpr int kAxis1 = 2;
constexpr int kAxis2 = 1;
// Sizes the record table as well as the tool count, so tool 11 is the first number past the end.
constexpr int kTools = 10;

// Each test picks the changers and the tools they hold, runs its lines through Run, then compares
// the globals, the engine's shared memory and the released records. These globals outlive a test,
// so what SetUp and the jobs write is cleared again in TearDown.
class ToolChangerCommandsTest : public MachineJobTest {
protected:
    void SetUp() override {
        MachineJobTest::SetUp();
        // Register r holds r / 2, so an offset shows which register it came from: 7.5 is register
        // 15, 3.0 is register 6.
        for (int r = 0; r < machine::kRegisterCount; ++r) g_Registers[r] = 0.5f * static_cast<float>(r);
        g_ToolCount = kTools;
        // The table allocated below has room for P0 and the tools alone, so positions and homes
        // are counted as zero before ToolRecordIndex is used.
        g_PositionCount = 0;
        g_HomeCount = 0;
        // P0, then the ten tools.
        g_PositionRecords = static_cast<PositionRecord*>(std::calloc(1 + kTools, sizeof(PositionRecord)));
        // Height and offset add up to 3.75, while register 7 holds 3.5: a length read from the
        // wrong source shows. The other records stay zero from calloc.
        PositionRecord& seven = g_PositionRecords[ToolRecordIndex(7)];
        seven.toolHeight = 3.25f;
        seven.heightOffset = 0.5f;
        seven.maxSpeed = 12'000;
        // Twice the limit of record 7, so a speed held to 12000 can only have been held by the
        // tool's limit.
        g_SpindleMaxSpeed = 24'000.0f;
        Changers(2, 0);
    }
    void TearDown() override {
        Changers(0, 0);
        g_ToolSpeedLimit = 0;
        g_ToolCount = 0;
        ResetStoredPositions();
        for (float& r : g_Registers) r = 0.0f;
        g_CurrentTool[0] = g_CurrentTool[1] = 0;
        // A tool's length lands in both the work shift and the work offset of the changer's axis,
        // so both are cleared for the tests that follow.
        for (int axis = 0; axis < app::kMaxAxes; ++axis) g_WorkShifts[axis][0] = g_WorkOffset[axis] = 0.0f;
        MachineJobTest::TearDown();
    }
    // `count` changers (0 to 2), reading tool lengths from the library when `library`.
    static void Changers(int count, int library) {
        // The count and the two present flags have to agree. Both changers are rewritten whole on
        // every call, so a library flag set by one test line does not linger into the next.
        g_ToolChangerCount = count;
        g_ToolChanger1Present = count >= 1 ? 1 : 0;
        g_ToolChanger2Present = count >= 2 ? 1 : 0;
        g_ToolChangers[0] = {kAxis1, 0, 0, 0, library};
        g_ToolChangers[1] = {kAxis2, 0, 0, 0, library};
    }
    static void Tools(int first, int second) {
        g_CurrentTool[0] = first;
        g_CurrentTool[1] = second;
    }
    int Run(const std::string& lines) {
        // Every job starts with this flag at 0, whatever the job before it left there.
        SetQueueRunFlag(0);
        return RunLines(lines);
    }
    // The changer records released: changer, tool and data number each.
    std::vector<std::array<std::int32_t, 3>> ChangerRecords() const {
        std::vector<std::array<std::int32_t, 3>> records;
        // The tests expect the records of the latest job alone: after a second Run that changes no
        // tool the list must be empty, so released_ must not carry records over from one job to
        // the next.
        for (const e2etest::CapturedRecord& record : released_) {
            const std::uint8_t* bytes = record.bytes.data();
            if (Load(bytes, rec::Kind) != kRecordCommand || Load(bytes, rec::CommandCode) != kCommandChangerTool) continue;
            records.push_back({Load(bytes, rec::CommandArgs, 0), Load(bytes, rec::CommandArgs, 1),
                               Load(bytes, rec::CommandArgs, 2)});
        }
        return records;
    }
};

// With two changers the tens digit picks the changer and the units digit the tool: T25 is tool 5
// of changer 2, T20 empties it, and T3, without tens, goes to changer 1. With one changer the
// whole number is the tool, so T35 is tool 35. The length register follows the full T number in
// both layouts, and T7.96 rounds to 8 instead of being cut to 7.
TEST_F(ToolChangerCommandsTest, TheTNumberNamesTheChangerToolAndLengthData) {
    struct Case {
        const char* line;
        int changers;
        int changer;
        int tool;
        int data;      // the T number the engine keeps
        float offset;  // of the changer's axis
    };
    const Case cases[] = {
        {"L110 T15", 2, 0, 5, 15, 7.5f},   // register 15
        {"L110 T25", 2, 1, 5, 25, 12.5f},  // register 25
        {"L110 T20", 2, 1, 0, 20, 0.0f},   // changer 2 emptied
        {"L110 T3", 2, 0, 3, 3, 1.5f},
        {"L120 T12", 2, 0, 2, 12, 6.0f},
        {"L110 T35", 1, 0, 35, 35, 0.0f},  // no register 35
        {"L110 T7.96", 1, 0, 8, 8, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Changers(c.changers, 0);
        // No case asks for tool 9, so a 9 left afterwards means that changer was not touched.
        Tools(9, 9);
        const int axis = c.changer == 0 ? kAxis1 : kAxis2;
        // Two cases expect an offset of 0. Starting from 99 proves that the command wrote the
        // zero.
        g_WorkShifts[axis][0] = g_WorkOffset[axis] = 99.0f;
        ASSERT_EQ(Run(std::string(c.line) + "\n"), 0);
        EXPECT_EQ(g_CurrentTool[c.changer], c.tool);
        EXPECT_EQ(g_CurrentTool[1 - c.changer], 9) << "the other changer keeps its tool";
        EXPECT_FLOAT_EQ(g_WorkShifts[axis][0], c.offset);
        EXPECT_FLOAT_EQ(g_WorkOffset[axis], c.offset);
        EXPECT_EQ(ChangerRecords(), (std::vector<std::array<std::int32_t, 3>>{{c.changer, c.tool, c.data}}));
        // The engine holds the numbers once the machine reached the line; the job's end
        // takes them and keeps the tool and offset.
        EXPECT_EQ(LockedLoad(g_SharedMemory, shm::ToolReached, c.changer), c.tool);
        EXPECT_EQ(Load(g_SharedMemory, shm::ToolOffsetReached, c.changer), c.data);
        TakeToolsReached();
        EXPECT_EQ(g_CurrentTool[c.changer], c.tool);
        EXPECT_FLOAT_EQ(g_WorkShifts[axis][0], c.offset);
    }
}

// With two changers T40 has a tens digit that neither answers to. A command for a changer that is
// not enabled gives its own error, as L102 does with one changer, but L113 without V is a syntax
// error even with no changers. A refused line must leave both tools as they were and release no
// changer record.
TEST_F(ToolChangerCommandsTest, ToolNumbersNoChangerKnowsAreSyntaxErrors) {
    struct Case {
        const char* line;
        int changers;
        int error;
    };
    const Case cases[] = {
        {"L110 T45", 1, interp::kErrorSyntax},
        {"L110 T40", 2, interp::kErrorSyntax},
        {"L110", 1, interp::kErrorSyntax},
        {"L110 T-1.5", 2, interp::kErrorSyntax},
        {"L110 T5", 0, kErrorToolChangerNotEnabled},
        {"L101 T5", 0, kErrorToolChangerNotEnabled},
        {"L102 T5", 1, kErrorToolChangerNotEnabled},
        {"L111 T5", 0, kErrorToolChangerNotEnabled},
        {"L112 T5", 0, kErrorToolChangerNotEnabled},
        {"L111 T4 A3", 1, kErrorIllegalValue},
        {"L111 T4 A-1", 1, kErrorIllegalValue},
        {"L111 T40", 1, interp::kErrorSyntax},
        {"L111", 1, interp::kErrorSyntax},
        {"L111.1 T40", 2, interp::kErrorSyntax},
        {"L112 T-1", 2, interp::kErrorSyntax},
        {"L113 L1 H2", 0, interp::kErrorSyntax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Changers(c.changers, 0);
        Tools(9, 9);
        EXPECT_EQ(Run(std::string(c.line) + "\n"), c.error);
        EXPECT_EQ(g_CurrentTool[0], 9);
        EXPECT_EQ(g_CurrentTool[1], 9);
        EXPECT_TRUE(ChangerRecords().empty());
    }
}

// T names the tool and R the data: tool 3 becomes current, but length and speed limit come from
// record 7. Record 3 is all zeros, so using T for the lookup would give an offset of 0.
TEST_F(ToolChangerCommandsTest, LibraryToolTakesTheLengthAndSpeedLimitOfItsData) {
    Changers(1, 1);
    ASSERT_EQ(Run("L101 T3 R7\nS99999\n"), 0);
    EXPECT_EQ(g_CurrentTool[0], 3);
    EXPECT_FLOAT_EQ(g_WorkShifts[kAxis1][0], 3.75f) << "H + O of record 7";
    EXPECT_FLOAT_EQ(g_WorkOffset[kAxis1], 3.75f);
    EXPECT_EQ(g_ToolSpeedLimit, 12'000);
    EXPECT_EQ(g_SpindleSpeed, 12'000) << "the speed is held to record 7's S";
    ASSERT_EQ(ChangerRecords().size(), 1u);
    // The third number is the tool's own 3; the 7 of the R word does not travel in the record.
    EXPECT_EQ(ChangerRecords()[0], (std::array<std::int32_t, 3>{0, 3, 3}));
}

// With the library flag off, R6 means register 6, and L102 applies its 3.0 to changer 2's axis.
TEST_F(ToolChangerCommandsTest, RegisterToolAndToolsBeyondTheTable) {
    Changers(2, 0);
    ASSERT_EQ(Run("L102 T4 R6\n"), 0);
    EXPECT_EQ(g_CurrentTool[1], 4);
    EXPECT_FLOAT_EQ(g_WorkShifts[kAxis2][0], 3.0f) << "register 6";
    EXPECT_EQ(ChangerRecords(), (std::vector<std::array<std::int32_t, 3>>{{1, 4, 4}}));
    // A tool past the tool count changes nothing and is no error.
    Tools(2, 2);
    ASSERT_EQ(Run("L101 T11 R6\n"), 0);
    EXPECT_EQ(g_CurrentTool[0], 2);
    EXPECT_TRUE(ChangerRecords().empty());
}

// L111 runs the next line when the tool is held, L112 when it is not, and L111.1 when both
// changers hold it. A2 asks changer 2 and A0 both; without A the T number picks the changer as in
// L110, so with one changer a tool 4 in the second does not count. L113 compares values and works
// with no changers: 2.0 against H2 runs the line, 2.01 skips it.
TEST_F(ToolChangerCommandsTest, ToolTestsSkipTheNextLine) {
    struct Case {
        const char* test;
        int changers;
        int tool1, tool2;
        bool runs;  // the next line
    };
    const Case cases[] = {
        {"L111 T4", 1, 4, 0, true},
        {"L111 T4", 1, 3, 4, false},
        {"L111 T14", 2, 4, 0, true},
        {"L111 T24", 2, 0, 4, true},
        {"L111 T24", 2, 4, 0, false},
        {"L111 T4 A2", 2, 4, 0, false},
        {"L111 T4 A2", 2, 0, 4, true},
        {"L111 T4 A0", 2, 4, 3, false},
        {"L111 T4 A0", 2, 4, 4, true},
        {"L111.1 T6", 2, 6, 6, true},
        {"L111.1 T6", 2, 6, 5, false},
        {"L112 T4", 1, 4, 0, false},
        {"L112 T4", 1, 5, 0, true},
        {"L112 T21", 2, 0, 1, false},
        {"L113 L1 V{PH5} H2", 0, 0, 0, true},
        {"L113 V{PH5} H2", 0, 0, 0, true},
        {"L113 L1 V{PH6} H2", 0, 0, 0, false},
        {"L113 L1.6 V{PH3}", 0, 0, 0, false},
        {"L113 V-9999999", 0, 0, 0, true},
    };
    g_Registers[3] = 1.5f;
    // Register 5 equals the H2 of the L113 cases and register 6 lies just above it, which pins the
    // edge of the comparison: equal still runs the line.
    g_Registers[5] = 2.0f;
    g_Registers[6] = 2.01f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.test);
        Changers(c.changers, 0);
        Tools(c.tool1, c.tool2);
        // Both axes go back to zero before each case. Otherwise X would still stand at 1 from an
        // earlier case, and a skipped move would look like one that ran.
        StandAt(0, 0.0f);
        StandAt(1, 0.0f);
        ASSERT_EQ(Run(std::string(c.test) + "\nG1 X1 F600\nG1 Y0.5\n"), 0);
        // One unit is 1000 steps, so X1 gives 1000 when the line runs and Y0.5 gives 500 in either
        // case.
        EXPECT_EQ(EngineSteps(0), c.runs ? 1'000 : 0);
        EXPECT_EQ(EngineSteps(1), 500) << "only the next line is skipped";
    }
}

}  // namespace
}  // namespace runnertest
