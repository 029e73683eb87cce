// CNC.POS and CNCBU.POS: the whole file read and written back, units, the backup of a
// complete file, a file cut short, a missing file and one that cannot be read.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/settings/button_overrides.h"
#include "data/settings/current_tools.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_folders.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_runtime.h"
#include "data/state/counters.h"
#include "data/state/point_tables.h"
#include "data/state/registers.h"
#include "data/state/axis_positions.h"
#include "motion/segment_positions.h"
#include "platform/files.h"
#include "user_data_fixture.h"

namespace {

using userdatatest::UserDataTest;

// Opens each CNC.POS text built here. A saved file has to begin with the same line, which the
// missing-file test checks with rfind at offset 0.
constexpr char kHeader[] = "[Do Not Change This File]\n";

// Most tests put text into CNC.POS or set the global values, run the loader or the saver of
// g_Positions, then look at the globals, the shared block or the file. The saver works only once
// the loader has succeeded, so tests that save without loading first set m_MachineStateLoaded
// themselves.
class MachineStateTest : public UserDataTest {
protected:
    // A complete file: the header, `body` (lines ending in a line feed) and the end mark.
    void LoadBody(const std::string& body) {
        // The closing EF! line is what makes the file complete. Without it the loader turns to
        // CNCBU.POS, so tests of a damaged file write their text directly instead of coming
        // through here.
        Write("CNC.POS", std::string(kHeader) + body + "EF!\n");
        g_Positions.LoadMachineState();
    }
};

// The file has to survive a load and a save unchanged, so a field that is read but not written, or
// written in another format, shows up even if no check below names it.
TEST_F(MachineStateTest, LoadThenSaveReproducesTheFile) {
    const std::string original = Install("CNC.POS");
    g_DelayedCommandCount = 2;
    g_Positions.LoadMachineState();

    // A few values worked out by hand from the file.
    EXPECT_FLOAT_EQ(g_AxisPosition[1], -2.25f);
    EXPECT_FLOAT_EQ(g_AxisSegmentEnd[1], -2.25f);
    // Step counts are the position times 1000 steps per unit: -2.25 becomes -2250. The card's 1500
    // below is likewise a position of 1.5.
    EXPECT_EQ(g_SegmentStartSteps[1], -2250);
    EXPECT_EQ(Load(Block(), shm::AxisPosition, 0), 1500) << "the card takes the positions";
    EXPECT_EQ(Load(Block(), shm::QuadValues, 5), 6);
    EXPECT_EQ(Load(Block(), shm::BacklashState, 1), 7);
    EXPECT_FLOAT_EQ(g_WorkShifts[2][0], 0.25f);
    // The mode is held as a character: '[' has the code 91, the number a line such as NMODE=91
    // carries.
    EXPECT_EQ(g_DistanceMode, '[');
    EXPECT_EQ(g_CurrentTool[0], 3);
    EXPECT_EQ(Load(Block(), shm::ToolReached, 0), 3);
    EXPECT_EQ(g_SavedUnit, app::kUnitInch);
    EXPECT_EQ(g_SimulationUnit, app::kUnitMillimetre);
    EXPECT_EQ(g_AutoDigitizeFile, "C:\\Scans\\Part.stl");
    EXPECT_FLOAT_EQ(g_ProbeDepth, 50.0f);
    EXPECT_FLOAT_EQ(g_AutoDigitizeSettings.retract, -1.25f);
    EXPECT_FLOAT_EQ(g_AutoDigitizeSettings.depth, -0.5f);
    ASSERT_EQ(g_ButtonOverrideCount, 2);
    EXPECT_EQ(g_ButtonOverrides[0].label, "Spindle On");
    EXPECT_EQ(g_ButtonOverrides[1].command, "G53 Z0");
    // The lowest 32-bit integer has no positive counterpart, so reading the digits first and
    // negating afterwards would overflow on it.
    EXPECT_EQ(g_VirtualInputsAtStart[1], INT32_MIN);
    EXPECT_FLOAT_EQ(g_Registers[29], -3.5f);
    EXPECT_FLOAT_EQ(g_PointTableP[0].value[7], 8.0f);
    EXPECT_FLOAT_EQ(g_PointTableW[29].value[7], -0.125f);
    EXPECT_EQ(g_Counters[9], 42);
    EXPECT_STREQ(g_WorkFolder, "C:\\JOBS");

    // The backup is made while loading, before any save, and only from a file that ends in its end
    // mark.
    EXPECT_EQ(Read("CNCBU.POS"), original) << "a complete file refreshes the backup";
    // With the file gone, the text compared below can only come from the save, not from the copy
    // installed at the start.
    std::filesystem::remove(Path("CNC.POS"));
    g_Positions.SaveMachineState();
    EXPECT_EQ(Read("CNC.POS"), original);
    EXPECT_EQ(BoxCount(), 0u);
}

// Two units are in play: values are held in the current unit, millimetres, and written in the
// settings unit, inches. Only lengths are converted; a rotary axis holds degrees and passes
// through unchanged both ways.
TEST_F(MachineStateTest, SavedInTheSettingsUnitRotaryAxesUnscaled) {
    SetAxes(4);
    g_AxisKinds[3] = app::kAxisKindRotary;
    g_CurrentUnit = app::kUnitMillimetre;
    // Stands in for a successful load, since the saver writes nothing while this flag is 0.
    g_Positions.m_MachineStateLoaded = 1;
    g_AxisPosition[0] = 25.4f;
    g_AxisPosition[1] = -50.8f;
    g_AxisPosition[3] = 90.0f;
    g_Registers[0] = 254.0f;
    g_Positions.SaveMachineState();

    const std::string text = Read("CNC.POS");
    EXPECT_NE(text.find("\nUNIT=IN\nLASTUNIT=MM\n"), std::string::npos);
    // 25.4 / 25.4 = 1 and -50.8 / 25.4 = -2, while the rotary fourth axis keeps its 90. Register
    // H0 below goes from 254 to 10 in the same way.
    EXPECT_NE(text.find("\nPOS=X1.000000Y-2.000000Z0.000000W90.000000\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\nH0=10.000000\n"), std::string::npos);

    // Cleared so that the values checked next have to come from the file.
    g_AxisPosition[0] = g_AxisPosition[3] = g_Registers[0] = 0.0f;
    g_Positions.LoadMachineState();
    // Lengths are compared with a tolerance because they were divided, cut to six decimals and
    // multiplied back. The rotary value was never scaled and can be compared more strictly.
    EXPECT_NEAR(g_AxisPosition[0], 25.4f, 1e-4);
    EXPECT_NEAR(g_AxisPosition[1], -50.8f, 1e-4);
    EXPECT_FLOAT_EQ(g_AxisPosition[3], 90.0f);
    EXPECT_NEAR(g_Registers[0], 254.0f, 1e-3);
}

// The laser scan's whole-number feed and counts per length keep their value through an
// inch file when the operator works in millimetres.
TEST_F(MachineStateTest, LaserScanWholeNumbersSurviveTheInchFile) {
    // The two values scale in opposite directions. s is divided, 254 / 25.4 = 10, and a is
    // multiplied, 2540 * 25.4 = 64516. On the way back a product just below 254 must not be cut to
    // 253.
    g_CurrentUnit = app::kUnitMillimetre;
    g_Positions.m_MachineStateLoaded = 1;
    g_LaserScanState.s = 254;
    g_LaserScanState.a = 2540;
    g_Positions.SaveMachineState();
    const std::string text = Read("CNC.POS");
    // The letter after the digits belongs to the search: it proves the number is written without
    // decimals and that no further digits follow.
    EXPECT_NE(text.find("A64516B"), std::string::npos) << text;
    EXPECT_NE(text.find("S10L"), std::string::npos) << text;

    g_LaserScanState = {};
    g_Positions.LoadMachineState();
    EXPECT_EQ(g_LaserScanState.s, 254);
    EXPECT_EQ(g_LaserScanState.a, 2540);
}

// The opposite direction: the UNIT line tells the loader what the file's numbers mean, and lengths
// are divided by 25.4 to reach inches. So 12.7 gives 0.5, 2.54 gives 0.1 and 1.27 gives 0.05,
// while the rotary W45 stays 45.
TEST_F(MachineStateTest, FileInMillimetresReadInInches) {
    SetAxes(4);
    g_AxisKinds[3] = app::kAxisKindRotary;
    LoadBody("UNIT=MM\nPOS=X25.4Y-254W45\nG37=A12.7 B2.54\nPROBEOFFSET=1.27\n");
    EXPECT_NEAR(g_AxisPosition[0], 1.0f, 1e-6);
    EXPECT_NEAR(g_AxisPosition[1], -10.0f, 1e-5);
    EXPECT_FLOAT_EQ(g_AxisPosition[3], 45.0f);
    EXPECT_NEAR(g_ToolSenseValues[0], 0.5f, 1e-6);
    EXPECT_NEAR(g_ToolSenseValues[1], 0.1f, 1e-6);
    EXPECT_NEAR(g_ProbeOffset, 0.05f, 1e-6);
}

// At 1000 steps per unit a position past about 2,147,483 units has no step count; such a
// value (or one past the float range) reads as absent, so the axis stands at 0.
TEST_F(MachineStateTest, PositionsWhoseStepsAreNoIntReadAsAbsent) {
    struct Case {
        std::string line;
        float x;
        float y;
        float z;
    };
    // The first two cases exceed the float range of about 3.4e38. In the third, -2148000 fits a
    // float, but its -2,148,000,000 steps lie below the int minimum of -2,147,483,648, while
    // 2147000 still fits. The bad value sits on a different axis each time, and its neighbours
    // must still be read.
    const std::vector<Case> cases = {
        {"POS=X1Y" + std::string(49, '7') + ".000000Z2", 1.0f, 0.0f, 2.0f},
        {"POS=X" + std::string(40, '9') + "Y-3Z4", 0.0f, -3.0f, 4.0f},
        {"POS=X-2148000Y2147000Z-2147000", 0.0f, 2147000.0f, -2147000.0f},
    };
    for (const Case& c : cases) {
        // Positions are global, so without this an axis expected at 0 could still show the value
        // of the case before.
        ResetAxisPositions();
        LoadBody(c.line + "\n");
        const float expected[] = {c.x, c.y, c.z};
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_FLOAT_EQ(g_AxisPosition[axis], expected[axis]) << c.line << " axis " << axis;
            // The expected count goes through the same float product on purpose. Near 2.1e9 a
            // float moves in steps of 128, so 2147000 * 1000 comes out as 2,147,000,064 and a
            // plain integer literal would not match.
            EXPECT_EQ(g_SegmentStartSteps[axis], static_cast<int>(expected[axis] * 1000.0f)) << c.line;
        }
    }
}

// The CNC.POS the fuzzer found: among its damaged lines a Y position of 49 digits.
TEST_F(MachineStateTest, FuzzFoundFileWithAPositionPastTheStepsReadsToItsEnd) {
    Write("CNC.POS", testing_support::ReadAll(std::string(MORVEX_SOURCE_DIR) +
                                               "/tests/testdata/fuzz_user_data/cnc_pos_position_past_steps.pos"));
    g_Positions.LoadMachineState();
    for (int axis = 0; axis < 3; ++axis) {
        // No particular positions are expected of the damaged file, only the rule that holds after
        // any load: the step count agrees with the position, and the segment starts and ends at
        // the same count.
        EXPECT_EQ(g_SegmentStartSteps[axis], static_cast<int>(g_AxisPosition[axis] * 1000.0f)) << axis;
        EXPECT_EQ(g_SegmentEndSteps[axis], g_SegmentStartSteps[axis]) << axis;
    }
}

TEST_F(MachineStateTest, IncompleteFileReadsTheBackupAndStaysAsItWas) {
    // The text stops in the middle of the CTR1 line and has no end mark. Its X9 must not be taken
    // over once a backup is there to read.
    const std::string cut = std::string(kHeader) + "UNIT=IN\nPOS=X9\nCTR1=";
    Write("CNC.POS", cut);
    // The end mark counts in lower case too. X4 and CTR1=5 differ from the cut file, so the checks
    // show which of the two was read.
    const std::string backup = std::string(kHeader) + "UNIT=IN\nPOS=X4\nCTR1=5\nef!\n";
    Write("CNCBU.POS", backup);
    g_Positions.LoadMachineState();

    EXPECT_FLOAT_EQ(g_AxisPosition[0], 4.0f);
    EXPECT_EQ(g_Counters[1], 5);
    // Reading from the backup writes neither file: the cut text does not replace the backup, and
    // the backup is not copied over the cut file.
    EXPECT_EQ(Read("CNC.POS"), cut);
    EXPECT_EQ(Read("CNCBU.POS"), backup);
    EXPECT_EQ(BoxCount(), 0u);
}

TEST_F(MachineStateTest, IncompleteFileWithoutBackupIsReadAsFarAsItGoes) {
    // Even the last line has no line feed, yet its value counts. A file without its end mark must
    // not become a backup, so none may appear.
    Write("CNC.POS", std::string(kHeader) + "POS=X9\nCTR1=3");
    g_Positions.LoadMachineState();
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 9.0f);
    EXPECT_EQ(g_Counters[1], 3);
    EXPECT_FALSE(std::filesystem::exists(Path("CNCBU.POS")));
}

// The loader itself creates the file after telling the operator. The values written are those in
// memory, here the zeros of a fresh start.
TEST_F(MachineStateTest, MissingFileIsWrittenAnewFromTheCurrentValues) {
    g_Positions.LoadMachineState();

    const auto boxes = prompt_.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "CNC.POS file not found.\nCreating new file with default values.");
    EXPECT_EQ(boxes[0].caption, "Warning");
    EXPECT_EQ(boxes[0].style.icon, platform::BoxIcon::Warning);
    EXPECT_FALSE(boxes[0].style.ownedByMainWindow);
    const std::string text = Read("CNC.POS");
    EXPECT_EQ(text.rfind(kHeader, 0), 0u);
    EXPECT_NE(text.find("\nPOS=X0.000000Y0.000000Z0.000000\n"), std::string::npos);
    EXPECT_NE(text.find("\nG92=X0.000000Y0.000000Z0.000000\n"), std::string::npos);
    // The end mark with the line feeds on both sides is five characters, so this compares the very
    // end of the file.
    EXPECT_EQ(text.substr(text.size() - 5), "\nEF!\n");
}

// Guards the operator's data at start-up: a save that ran before the load would put start values
// in place of the stored ones.
TEST_F(MachineStateTest, NothingIsSavedBeforeTheFileWasRead) {
    g_Positions.SaveMachineState();
    EXPECT_FALSE(std::filesystem::exists(Path("CNC.POS")));
}

// A file that exists but cannot be read is reported and never replaced, not even by the
// save at exit.
TEST_F(MachineStateTest, UnreadableFileIsReportedAndNeverOverwritten) {
    struct Case {
        const char* name;
        bool directory;
    };
    for (const Case& c : {Case{"held by another writer", false}, Case{"a folder", true}}) {
        SCOPED_TRACE(c.name);
        // Both rounds share the global state. The reset brings back the not-yet-loaded state, so
        // the second round does not depend on what the first one left.
        g_Positions.ResetToStartState();
        g_AxisPosition[0] = 0.0f;
        const size_t boxesBefore = BoxCount();
        const std::string content = std::string(kHeader) + "POS=X7\nEF!\n";
        FILE* holder = nullptr;
        if (c.directory) {
            std::filesystem::create_directory(Path("CNC.POS"));
        } else {
            Write("CNC.POS", content);
            // Append mode keeps the content while the handle holds the file against other users.
            holder = OpenFileShared(Path("CNC.POS").c_str(), "a");
            ASSERT_NE(holder, nullptr);
        }
        g_Positions.LoadMachineState();
        g_Positions.SaveMachineState();
        CloseFileShared(holder);
        // The second save comes after the file has been released and could technically succeed.
        // What must stop it is the failed load, not the lock. One box in all means the two saves
        // add none of their own.
        g_Positions.SaveMachineState();

        const auto boxes = prompt_.Boxes();
        ASSERT_EQ(boxes.size(), boxesBefore + 1);
        EXPECT_NE(boxes.back().text.find("CNC.POS Could Not Be Opened."), std::string::npos);
        EXPECT_FLOAT_EQ(g_AxisPosition[0], 0.0f);
        if (c.directory) {
            EXPECT_TRUE(std::filesystem::is_directory(Path("CNC.POS")));
        } else {
            EXPECT_EQ(Read("CNC.POS"), content);
        }
        EXPECT_FALSE(std::filesystem::exists(Path("CNCBU.POS")));
        std::filesystem::remove_all(Path("CNC.POS"));
    }
}

// The file carries backlash and a distance mode that contradict the settings. Backlash is switched
// off there, so its state and steps end at 0 despite X5Y5Z5, and NMODE=91 gives way to the
// absolute mode. Positions have no such setting and reach the card as 1000, 2000 and 3000 steps.
TEST_F(MachineStateTest, AfterTheLastLineTheSettingsFileWins) {
    g_BacklashEnabled = 0;
    g_DistanceModeSetting = app::kDistanceAbsolute;
    LoadBody("POS=X1Y2Z3\nBACKLASH=X5Y5Z5\nNMODE=91\n");
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(Load(Block(), shm::BacklashState, axis), 0);
        EXPECT_EQ(Load(Block(), shm::BacklashSteps, axis), 0);
        EXPECT_EQ(Load(Block(), shm::AxisPosition, axis), (axis + 1) * 1000);
    }
    EXPECT_EQ(g_DistanceMode, app::kDistanceAbsolute);
    EXPECT_EQ(g_DistanceModeSaved, app::kDistanceAbsolute);
}

TEST_F(MachineStateTest, StartUpLoadsEveryFileThenAsksForTheSavedUnit) {
    // All three units start at something other than millimetres, so each one found at millimetres
    // afterwards was set by the load, from the LASTUNIT line.
    g_CurrentUnit = app::kUnitCentimetre;
    g_MachineUnit = app::kUnitCentimetre;
    g_PreviousUnit = app::kUnitInch;
    Write("CNC.POS", std::string(kHeader) + "LASTUNIT=MM\nEF!\n");
    g_Positions.LoadUserDataFiles();

    EXPECT_EQ(g_RequestedUnit, app::kUnitMillimetre);
    EXPECT_EQ(g_CurrentUnit, app::kUnitMillimetre);
    EXPECT_EQ(g_PreviousUnit, app::kUnitMillimetre);
    // None of these existed before; loading them creates them, as it does for a missing CNC.POS.
    for (const char* name : {"SPOS.POS", "FRAMESCAN.POS", "EDGESCAN.POS"}) {
        EXPECT_TRUE(std::filesystem::exists(Path(name))) << name;
    }
}

}  // namespace
