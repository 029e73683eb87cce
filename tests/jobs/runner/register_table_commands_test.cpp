// The registers and the point tables in jobs: L1 to L1.2, L3 to L3.3 and L4 to L4.2.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "data/settings/current_tools.h"
#include "data/settings/settings_runtime.h"
#include "data/state/registers.h"
#include "interp/state.h"
#include "machine_job_fixture.h"

namespace runnertest {
namespace {

using Registers = std::array<float, machine::kRegisterCount>;

// Checks the registers and point tables by filling them with a marker value, running a short job
// and comparing what is left. A write to the wrong place then shows up as well as a missing one.
class RegisterTableTest : public MachineJobTest {
protected:
    // Copies the registers into an array that compares as a whole, so one check covers all of
    // them.
    static Registers CurrentRegisters() {
        Registers registers{};
        std::copy(std::begin(g_Registers), std::end(g_Registers), registers.begin());
        return registers;
    }
    static void FillRegisters(float value) { std::fill(std::begin(g_Registers), std::end(g_Registers), value); }
};

// N loses its fraction, so 29.7 is register 29, the last one. A number out of range or a missing N
// or V stores nothing, yet the job still ends with 0.
TEST_F(RegisterTableTest, L1StoresOnlyAWholeRequestForAnExistingRegister) {
    const struct {
        const char* line;
        int changed;  // -1 none
        float value;
    } cases[] = {
        {"L1 N3 V2.5", 3, 2.5f}, {"L1 N29.7 V-1", 29, -1.0f}, {"L1 N0 V0", 0, 0.0f},
        {"L1 N30 V5", -1, 0.0f}, {"L1 N-1 V5", -1, 0.0f},    {"L1 N3", -1, 0.0f},
        {"L1 V5", -1, 0.0f},
    };
    for (const auto& c : cases) {
        FillRegisters(9.0f);
        EXPECT_EQ(RunLines(std::string(c.line) + "\n"), 0) << c.line;
        Registers expected;
        expected.fill(9.0f);
        if (c.changed >= 0) expected[c.changed] = c.value;
        EXPECT_EQ(CurrentRegisters(), expected) << c.line;
    }
}

// Changer 1 holds tool 7, which gives HREG_1_7; N5 falls back to changer 0 with tool 3, which
// gives HREG_0_3. Values have four decimals, so 1234.56789 is written as 1234.5679.
TEST_F(RegisterTableTest, L1_1WritesTheRegisterFileOfTheToolInTheNamedChanger) {
    g_CurrentTool[0] = 3;
    g_CurrentTool[1] = 7;
    g_Registers[0] = 1.5f;
    g_Registers[1] = -2.25f;
    g_Registers[29] = 1234.56789f;
    ASSERT_EQ(RunLines("L1.1 N1\n"), 0);
    std::string expected = "1.5000\n-2.2500\n";
    for (int n = 2; n < 29; ++n) expected += "0.0000\n";
    expected += "1234.5679\n";
    EXPECT_EQ(ReadBack("HREG_1_7.POS"), expected);
    // Any other changer number is the first changer.
    ASSERT_EQ(RunLines("L1.1 N5\n"), 0);
    EXPECT_EQ(ReadBack("HREG_0_3.POS"), expected);
}

// The two lines end differently, one with a carriage return and one without, and both have to be
// read as numbers. Registers 2 to 29 keep the marker 9.
TEST_F(RegisterTableTest, L1_2ReadsAsManyRegistersAsTheFileHoldsAndLeavesTheRest) {
    g_CurrentTool[1] = 2;
    WriteFile("HREG_1_2.POS", "3.25\r\n-1\n");
    FillRegisters(9.0f);
    ASSERT_EQ(RunLines("L1.2 N1\n"), 0);
    Registers expected;
    expected.fill(9.0f);
    expected[0] = 3.25f;
    expected[1] = -1.0f;
    EXPECT_EQ(CurrentRegisters(), expected);
    // A file that is not there changes nothing and is no error.
    ASSERT_EQ(RunLines("L1.2 N0\n"), 0);
    EXPECT_EQ(CurrentRegisters(), expected);
}

TEST_F(RegisterTableTest, L1_1ThatCannotWriteItsFileEndsTheLine) {
    g_CurrentTool[0] = 1;
    // A folder in the file's place.
    ASSERT_EQ(RunLines("L1.1\n"), 0);
    // The first run showed that the command can write this file. The file must go before the
    // folder can take its name.
    std::remove((folder_.Path() + "/HREG_0_1.POS").c_str());
    ASSERT_EQ(::mkdir((folder_.Path() + "/HREG_0_1.POS").c_str(), 0755), 0);
    EXPECT_EQ(RunLines("L1.1\n"), interp::kErrorCouldNotOpenFile);
}

// L3 stores the position less the work offset, L3.1 the local offset and L3.2 the work offset. An
// S value replaces that source, and without N entry 0 is used. Y gives 6 in the first case, so its
// local offset of 0.25 is not taken off.
TEST_F(RegisterTableTest, L3FamilyStoresTheNamedAxesIntoTheirTable) {
    const struct {
        const char* line;
        int error;
        PointTableEntry* table;
        int entry;
        std::array<float, 3> values;  // X, Y, Z of the entry afterwards
    } cases[] = {
        // Work positions: X 4 - 1, Y 6 - 0; Z keeps what the entry held.
        {"L3 X Y N2", 0, g_PointTableP, 2, {3.0f, 6.0f, 7.0f}},
        {"L3 Z N2 S1.5", 0, g_PointTableP, 2, {7.0f, 7.0f, 1.5f}},
        {"L3.1 X S2", 0, g_PointTableL, 0, {2.0f, 7.0f, 7.0f}},
        {"L3.1 Y Z N29", 0, g_PointTableL, 29, {7.0f, 0.25f, -0.75f}},
        {"L3.2 X N4", 0, g_PointTableW, 4, {1.0f, 7.0f, 7.0f}},
        // An entry outside the table stores nothing, in entry 0 neither.
        {"L3 X N45 S1.5", 3, g_PointTableP, 0, {7.0f, 7.0f, 7.0f}},
        {"L3.2 X N-2", 3, g_PointTableW, 0, {7.0f, 7.0f, 7.0f}},
    };
    // All three tables are filled again for each case, so a 7 always means that the axis was left
    // untouched.
    for (const auto& c : cases) {
        for (PointTableEntry* table : {g_PointTableP, g_PointTableL, g_PointTableW}) {
            for (int entry = 0; entry < machine::kPointTableEntries; ++entry) {
                std::fill(std::begin(table[entry].value), std::end(table[entry].value), 7.0f);
            }
        }
        StandAt(0, 4.0f);
        StandAt(1, 6.0f);
        g_WorkOffset[0] = 1.0f;
        g_LocalOffset[1] = 0.25f;
        g_LocalOffset[2] = -0.75f;
        EXPECT_EQ(RunLines(std::string(c.line) + "\n"), c.error) << c.line;
        const float* values = c.table[c.entry].value;
        EXPECT_EQ((std::array<float, 3>{values[0], values[1], values[2]}), c.values) << c.line;
    }
}

// The distance is taken in X and Y only: 3 and 4 give 5, although the Z values lie 18 apart. A
// missing A or H is error 23, while a register or point out of range leaves the register as it was
// without an error.
TEST_F(RegisterTableTest, L3_3MeasuresBetweenTwoPointsIntoARegister) {
    g_PointTableP[1] = {{0.0f, 0.0f, 9.0f}};
    g_PointTableP[2] = {{3.0f, 4.0f, -9.0f}};
    const struct {
        const char* line;
        int error;
        float r5;
    } cases[] = {
        {"L3.3 A1 B2 H5", 0, 5.0f},
        {"L3.3 A1 B2", 23, -1.0f},
        {"L3.3 B2 H5", 23, -1.0f},
        {"L3.3 A1 B2 H30", 0, -1.0f},
        {"L3.3 A1 B40 H5", 0, -1.0f},
    };
    for (const auto& c : cases) {
        g_Registers[5] = -1.0f;
        EXPECT_EQ(RunLines(std::string(c.line) + "\n"), c.error) << c.line;
        EXPECT_FLOAT_EQ(g_Registers[5], c.r5) << c.line;
    }
}

TEST_F(RegisterTableTest, L4RapidsToAStoredPointInIncrementalModeAndLeavesItIncremental) {
    g_PointTableP[3] = {{2.0f, -1.0f, 5.0f}};
    // Stored rates of X: rapid 120 units per minute, feed 30.
    SetFeedRate("1       ", 120.0f, motion::kFeedRapid);
    // The two rates differ by a factor of four, so a move made at the feed rate could not pass the
    // 2 percent check below.
    SetFeedRate("1       ", 30.0f, motion::kFeedNormal);
    ASSERT_EQ(RunLines("G0 X2 Y-1\n"), 0);
    // This plain rapid covers the same distance as the L4 move and gives the rate to compare with.
    // The axes are then put back to 0 so that both moves start alike.
    const double rapidX = PeakStepRate(0);
    StandAt(0, 0.0f);
    StandAt(1, 0.0f);
    ASSERT_EQ(RunLines("G91\nL4 X Y N3\n"), 0);
    EXPECT_NEAR(PeakStepRate(0), rapidX, rapidX * 0.02);
    // L4 ended at X2, so one more incremental unit ends at X3, or 3000 steps. In absolute mode
    // this line would go to X1.
    ASSERT_EQ(RunLines("G0 X1\n"), 0);
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 3.0f);
    EXPECT_FLOAT_EQ(g_AxisPosition[1], -1.0f);
    EXPECT_FLOAT_EQ(g_AxisPosition[2], 0.0f);
    EXPECT_EQ(EngineSteps(0), 3000);
    EXPECT_EQ(EngineSteps(1), -1000);
    EXPECT_EQ(EngineSteps(2), 0);
    EXPECT_EQ(g_DistanceMode, app::kDistanceIncremental);
}

TEST_F(RegisterTableTest, L4WithAnEntryOutsideTheTableDoesNotMove) {
    // Entry 0 holds values other than zero, so falling back to it would move X by 2000 steps.
    g_PointTableP[0] = {{2.0f, 2.0f, 2.0f}};
    EXPECT_EQ(RunLines("L4 X N30\n"), 3);
    EXPECT_EQ(EngineSteps(0), 0);
    EXPECT_TRUE(Moves().empty());
}

TEST_F(RegisterTableTest, L4_1AndL4_2TakeTheNamedAxesOffsetsFromTheirTables) {
    // Values for axes the job doesn't name are set too. Taking them as well would move the end
    // point: X would stop at 5 - 1 = 4, or 4000 steps, instead of 5000.
    g_PointTableL[1] = {{5.0f, 6.0f, 7.0f}};
    g_PointTableW[2] = {{-1.0f, -3.0f, -4.0f}};
    // Program zero of each axis is where its offsets put it: X local 5, Y work -3, Z
    // work -4 and local 0.
    ASSERT_EQ(RunLines("L4.1 X N1\nL4.2 Y Z N2\nG0 X0 Y0 Z0\n"), 0);
    EXPECT_EQ(EngineSteps(0), 5000);
    EXPECT_EQ(EngineSteps(1), -3000);
    EXPECT_EQ(EngineSteps(2), -4000);
}

}  // namespace
}  // namespace runnertest
