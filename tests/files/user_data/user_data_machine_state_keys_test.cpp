// CNC.POS keys read one at a time: clamps, ranges, case, the letters that are missing,
// the button override limit and the virtual inputs' start modes.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "data/settings/button_overrides.h"
#include "data/settings/delayed_command_marks.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/scan_file_settings.h"
#include "data/state/counters.h"
#include "data/state/registers.h"
#include "data/state/axis_positions.h"
#include "user_data_fixture.h"

namespace {

using userdatatest::UserDataTest;

class MachineStateKeysTest : public UserDataTest {
protected:
    void LoadBody(const std::string& body) {
        Write("CNC.POS", "[Do Not Change This File]\n" + body + "EF!\n");
        g_Positions.LoadMachineState();
    }
};

TEST_F(MachineStateKeysTest, EdgeCasesOfSingleKeys) {
    struct Case {
        const char* name;
        std::function<void()> before;
        const char* body;
        std::function<bool()> holds;
    };
    const auto none = [] {};
    const Case cases[] = {
        {"negative backlash is stored as 0, a large one as the backlash in force", none,
         "BACKLASH=X-5Y150Z7\n",
         [&] {
             return Load(Block(), shm::BacklashState, 0) == 0 &&
                    Load(Block(), shm::BacklashState, 1) == 100 &&
                    Load(Block(), shm::BacklashState, 2) == 7;
         }},
        {"a backlash line without an axis leaves it",
         [&] { Store(Block(), shm::BacklashState, 0, 9); }, "BACKLASH=Y3\n",
         [&] { return Load(Block(), shm::BacklashState, 0) == 9; }},
        {"a position line without an axis sets it to 0", [] { g_AxisPosition[0] = 5.0f; },
         "POS=Y2\n", [] { return g_AxisPosition[0] == 0.0f && g_AxisPosition[1] == 2.0f; }},
        {"a disabled axis keeps its position",
         [&] {
             Store(Block(), shm::AxisPresent, 2, 0);
             g_AxisPosition[2] = 4.0f;
         },
         "POS=X1Y1Z1\n", [] { return g_AxisPosition[2] == 4.0f; }},
        {"NMODE 91 is incremental", none, "NMODE=91\n",
         [] { return g_DistanceMode == '[' && g_DistanceModeSaved == '['; }},
        {"any other NMODE is absolute", [] { g_DistanceMode = '['; }, "NMODE=5\n",
         [] { return g_DistanceMode == 'Z'; }},
        {"register 30 and counter 10 are ignored", none, "H30=1\nCTR10=3\nHX=4\n",
         [] { return g_Registers[0] == 0.0f && g_Counters[0] == 0; }},
        {"a lower-case key is read", none, "h5=2.5\nctr3=0x10\n",
         [] { return g_Registers[5] == 2.5f && g_Counters[3] == 16; }},
        {"a 0 does not clear a homing requirement", [] { g_HomingPending[0] = 1; },
         "G28REQ=X0Y2Z0\n",
         [] { return g_HomingPending[0] == 1 && g_HomingPending[1] == 1 && !g_HomingPending[2]; }},
        {"folder and file names that exist nowhere come back upper case", none,
         "LDIR=c:\\jobs\\new\nMANDIGFILE=  part one  \n",
         [] {
             return std::string(g_WorkFolder) == "C:\\JOBS\\NEW" &&
                    g_ManualDigitizeFile == "PART ONE";
         }},
        {"empty folder and file keys keep the program folder's defaults",
         [] {
             std::snprintf(g_WorkFolder, sizeof g_WorkFolder, "%s", "/PROGRAM");
             g_AutoDigitizeFile = "/PROGRAM/scan.stl";
             g_ManualDigitizeFolder = "/PROGRAM";
             g_LaserScanFile = "/PROGRAM/Scan.stl";
             g_LaserScanDataFile = "/PROGRAM/Scan.bin";
         },
         "AUTODIGFILE=N\"\" S2\nMANDIGPATH=\nLASERSCANFILE=  \nLASERSCANDATFILE=\nLDIR=\n",
         [] {
             return std::string(g_WorkFolder) == "/PROGRAM" && g_AutoDigitizeFile == "/PROGRAM/scan.stl" &&
                    g_AutoDigitizeSettings.tileCount == 2 && g_ManualDigitizeFolder == "/PROGRAM" &&
                    g_LaserScanFile == "/PROGRAM/Scan.stl" && g_LaserScanDataFile == "/PROGRAM/Scan.bin";
         }},
        {"the quoted digitize file keeps its case", none, "AUTODIGFILE=N\"Mixed.stl\" S3\n",
         [] { return g_AutoDigitizeFile == "Mixed.stl" && g_AutoDigitizeSettings.tileCount == 3; }},
        {"V is the probe depth and Q the retract", [] { g_ProbeDepth = 7.0f; },
         "AUTODIG=A0 B1 W2 L3 V50 U1 Z-0.5 I0.01 J0.02 Q-1.25\n",
         [] {
             return g_ProbeDepth == 50.0f && g_AutoDigitizeSettings.retract == -1.25f &&
                    g_AutoDigitizeSettings.depth == -0.5f && g_AutoDigitizeSettings.falseBottom == 1;
         }},
        {"a line without Q held the retract in V; the probe depth is kept", [] { g_ProbeDepth = 7.0f; },
         "AUTODIG=A0 B1 W2 L3 V-1.25 U1 Z-0.5 I0.01 J0.02\n",
         [] {
             return g_ProbeDepth == 7.0f && g_AutoDigitizeSettings.retract == -1.25f &&
                    g_AutoDigitizeSettings.depth == -0.5f && g_AutoDigitizeSettings.incrementJ == 0.02f;
         }},
        {"a line without V or Q leaves both", [] { g_ProbeDepth = 7.0f; g_AutoDigitizeSettings.retract = 3.0f; },
         "AUTODIG=A0 B1 W2\n",
         [] { return g_ProbeDepth == 7.0f && g_AutoDigitizeSettings.retract == 3.0f; }},
        {"a delayed command outside the table is ignored, one without N is entry 0", none,
         "AUTODLYCMD=N40 T5\nAUTODLYCMD=N-1 T6\nAUTODLYCMD=T9\n",
         [] { return g_DelayedCommandMarks[0] == 9; }},
        {"G37 with one letter sets only that value", [] { g_ToolSenseValues[0] = 3.0f; },
         "G37=B2\n", [] { return g_ToolSenseValues[0] == 3.0f && g_ToolSenseValues[1] == 2.0f; }},
        {"G37 with a plain number sets the first value", none, "G37=1.5\n",
         [] { return g_ToolSenseValues[0] == 1.5f; }},
        {"counts per length divide, whole lengths multiply, R is unscaled", none,
         "UNIT=CM\nLASERSCAN=A20B100S20R0.65\n",
         [] {
             return g_LaserScanState.a == 50 && g_LaserScanState.b == 254 &&
                    g_LaserScanState.s == 7 && g_LaserScanState.r == 0.65f;
         }},
        {"an unknown unit word keeps the factor 1", none, "UNIT=FT\nH1=2\n",
         [] { return g_Registers[1] == 2.0f; }},
        {"a text cut at '[' is a comment", none, "H2=3 [note H3=4\n",
         [] { return g_Registers[2] == 3.0f && g_Registers[3] == 0.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartClean();
        SetUp();
        c.before();
        LoadBody(c.body);
        EXPECT_TRUE(c.holds());
    }
}

// Lines are upper-cased as they are read; a folder or file that exists comes back as the
// file system spells it, whether the file was written with that spelling or upper-cased
// by an older save, and is written back so.
TEST_F(MachineStateKeysTest, PathsThatExistComeBackAsTheFileSystemSpellsThem) {
    const std::string jobs = folder_ / "Shop/Jobs";
    std::filesystem::create_directories(jobs);
    Write("Shop/Jobs/Part-One.tap", "G0 X1\n");
    std::string upper = jobs;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    LoadBody("LDIR=" + jobs + "\nMANDIGPATH=" + upper + "\nMANDIGFILE=" + upper + "/PART-ONE.TAP\n" +
             "LASERSCANFILE=" + jobs + "/Missing.bin\nLASERSCANDATFILE=" + upper + "/Scan.dat\n");
    EXPECT_EQ(std::string(g_WorkFolder), jobs);
    EXPECT_EQ(g_ManualDigitizeFolder, jobs);
    EXPECT_EQ(g_ManualDigitizeFile, jobs + "/Part-One.tap");
    EXPECT_EQ(g_LaserScanFile, jobs + "/MISSING.BIN") << "a file still to be written: its folder is spelled";
    EXPECT_EQ(g_LaserScanDataFile, jobs + "/SCAN.DAT");

    g_Positions.SaveMachineState();
    const std::string text = Read("CNC.POS");
    EXPECT_NE(text.find("\nLDIR=" + jobs + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nMANDIGPATH=" + jobs + "\n"), std::string::npos);
}

TEST_F(MachineStateKeysTest, AtMostOneHundredButtonOverridesAppended) {
    std::string body;
    for (int i = 0; i < 105; ++i) {
        body += "BTNOVERRIDE=N" + std::to_string(i % 3) + "L\"Label " + std::to_string(i) +
                "\"C\"M" + std::to_string(i) + "\"\n";
    }
    LoadBody(body);
    ASSERT_EQ(g_ButtonOverrideCount, 100);
    EXPECT_EQ(g_ButtonOverrides[0].number, 0);
    EXPECT_EQ(g_ButtonOverrides[3].number, 0) << "never merged with an entry of its button";
    EXPECT_EQ(g_ButtonOverrides[99].label, "Label 99");
    EXPECT_EQ(g_ButtonOverrides[99].command, "M99");

    g_ButtonOverrides[1].layoutLabel = g_ButtonOverrides[1].label;
    g_ButtonOverrides[1].layoutCommand = g_ButtonOverrides[1].command;
    g_Positions.SaveMachineState();
    const std::string text = Read("CNC.POS");
    EXPECT_EQ(text.find("BTNOVERRIDE=N1L\"Label 1\""), std::string::npos)
        << "an entry equal to its layout is not written";
    EXPECT_NE(text.find("\nBTNOVERRIDE=N2L\"Label 2\"C\"M2\"\n"), std::string::npos);
}

// Start mode 1 sets the bit, 0 clears it, any other value keeps the saved bit; with no
// line at all the modes still apply.
TEST_F(MachineStateKeysTest, VirtualInputStartModes) {
    struct Case {
        const char* body;
        int expectedA;
        int expectedB;
    };
    const Case cases[] = {
        {"VIRTUALINPUTS=A6 B0\n", 0b101, 0b10},
        {"", 0b001, 0b10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        StartClean();
        SetUp();
        g_VirtualInputModes[0] = 1;
        g_VirtualInputModes[1] = 0;
        g_VirtualInputModes[33] = 1;
        LoadBody(c.body);
        EXPECT_EQ(g_VirtualInputs[0], c.expectedA);
        EXPECT_EQ(g_VirtualInputs[1], c.expectedB);
        EXPECT_EQ(g_VirtualInputsAtStart[0], c.expectedA);
        EXPECT_EQ(g_VirtualInputsAtStart[1], c.expectedB);
    }
}

}  // namespace
