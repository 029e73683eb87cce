// Folder, file, position table, watched-folder, maintenance command, log, editor and
// keyboard keys.
#include <string>
#include <vector>

#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "ini_keys_fixture.h"

namespace {

// LIB fills the work folder only when no DIR line has set it. After DIR and LIB the two folders
// differ; the second half repeats LIB alone and gets the library path in both. StartClean between
// them has to empty the work folder, or /CNC/JOBS would survive into the second half.
TEST_F(IniKeysTest, LibrarySetsTheWorkFolderOnlyWhileItIsEmpty) {
    ASSERT_TRUE(Run("DIR=/cnc/jobs"));
    ASSERT_TRUE(Run("LIB=/cnc/lib"));
    EXPECT_STREQ(g_ProgramFolder, "/CNC/LIB");
    EXPECT_STREQ(g_WorkFolder, "/CNC/JOBS");
    StartClean();
    ASSERT_TRUE(Run("LIB=/cnc/lib"));
    EXPECT_STREQ(g_ProgramFolder, "/CNC/LIB");
    EXPECT_STREQ(g_WorkFolder, "/CNC/LIB");
}

// Each row points at the global its key writes, so the check reads the setting as it is right
// after that row's line has run.
TEST_F(IniKeysTest, TextKeysKeepTheUpperCasedValue) {
    struct Case {
        const char* line;
        const std::string* setting;
        const char* expected;
    };
    // In the BITMAPDIR row the value ends at the bracket, and the space before it goes too: "pics
    // [comment" is stored as "PICS".
    const std::vector<Case> cases = {
        {"AUTODIR=auto\\in", &g_WatchFolder, "AUTO\\IN"},
        {"AUTOFDIR=done", &g_WatchFileFolder, "DONE"},
        {"BITMAPDIR=pics [comment", &g_BitmapFolder, "PICS"},
        {"HOMEDIR=homes", &g_HomeFolder, "HOMES"},
        {"HELPFILE=docs/manual.pdf", &g_HelpFile, "DOCS/MANUAL.PDF"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Run(c.line)) << c.line;
        EXPECT_EQ(*c.setting, c.expected) << c.line;
    }
    ASSERT_TRUE(Run("FILETYPES=*.tap;*.nc"));  // FILET is enough
    EXPECT_STREQ(g_JobFileTypes, "*.TAP;*.NC");
    // PATH writes the same setting as FILETYPES, so the later line replaces the whole list instead
    // of adding to it.
    ASSERT_TRUE(Run("PATH=*.cnc"));
    EXPECT_STREQ(g_JobFileTypes, "*.CNC");
    ASSERT_TRUE(Run("EDITOR=gedit"));
    EXPECT_STREQ(g_EditorProgram, "GEDIT");
    ASSERT_TRUE(Run("BMPEDITOR=gimp"));
    EXPECT_STREQ(g_BitmapEditorProgram, "GIMP");
}

TEST_F(IniKeysTest, HelpFileMustStayInTheProgramFolder) {
    // The lines leave the folder in different ways: a step up at the start, one folder down and
    // then two up, a leading slash of either kind, and a drive letter without a slash.
    for (const char* line : {"HELPFILE=../manual.pdf", "HELPFILE=docs\\..\\..\\x.pdf",
                             "HELPFILE=/etc/passwd", "HELPFILE=\\manual.pdf",
                             "HELPFILE=c:manual.pdf"}) {
        StartClean();
        // A known name is set after the reset, so a refused line that cleared or changed the
        // setting would show.
        g_HelpFile = "MORVEX.PDF";
        EXPECT_FALSE(Run(line)) << line;
        EXPECT_EQ(g_HelpFile, "MORVEX.PDF") << line;
    }
    EXPECT_TRUE(Run("HELPFILE=help..pdf"));  // dots inside a name are no step up
}

TEST_F(IniKeysTest, LogKeysSwitchTheLogOnEvenWhenEmpty) {
    // An empty value still counts as a LOGFILE line: the log goes on and the name stays empty.
    ASSERT_TRUE(Run("LOGFILE="));
    EXPECT_EQ(g_LogEnabled, 1);
    EXPECT_EQ(g_LogFileName, "");
    ASSERT_TRUE(Run("LOGDIR=logs"));
    EXPECT_EQ(g_LogFolder, "LOGS");
}

TEST_F(IniKeysTest, PositionCountsAreStoredWhenTheyFitTheTable) {
    g_PositionCount = 10;
    g_HomeCount = 10;
    g_ToolCount = 8;
    // The line has no H, so the home count keeps its 10 while P and T replace theirs.
    ASSERT_TRUE(Run("POSITIONS=P20 T30 W1 L1"));
    EXPECT_EQ(g_PositionCount, 20);
    EXPECT_EQ(g_HomeCount, 10);
    EXPECT_EQ(g_ToolCount, 30);
    EXPECT_EQ(g_PositionSheetW, 1);
    EXPECT_EQ(g_PositionSheetL, 1);
    // Zero is a valid count for all three tables, unlike the negative values in the next test.
    ASSERT_TRUE(Run("POSITIONS=P0 H0 T0"));
    EXPECT_EQ(g_PositionCount + g_HomeCount + g_ToolCount, 0);
}

TEST_F(IniKeysTest, PositionCountsOutsideTheTableAreRefused) {
    // One bad count refuses the whole line, wherever it stands. T5 comes after the bad P-1, P5
    // after the bad T10000, and W2 after a P too large for an int; none of them may be stored.
    for (const char* line : {"POSITIONS=P-1 T5", "POSITIONS=H-3", "POSITIONS=T10000 P5",
                             "POSITIONS=P99999999999 W2"}) {
        StartClean();
        // Nonzero starting counts make both a stored value and a cleared one visible.
        g_PositionCount = 10;
        g_HomeCount = 10;
        g_ToolCount = 8;
        EXPECT_FALSE(Run(line)) << line;
        EXPECT_EQ(g_PositionCount, 10) << line;
        EXPECT_EQ(g_HomeCount, 10) << line;
        EXPECT_EQ(g_ToolCount, 8) << line;
        EXPECT_EQ(g_PositionSheetW, 0) << line;
    }
}

// Modes 0 to 2 are kept. 3 and -1 are stored as 0, yet the line is still accepted, so the caller
// sees no error for them.
TEST_F(IniKeysTest, WatchModeOutsideItsRangeIsOff) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"AUTOMODE=0", 0}, {"AUTOMODE=2", 2}, {"AUTOMODE=3", 0}, {"AUTOMODE=-1", 0}};
    for (const auto& [line, mode] : cases) {
        // Starting from 1, which no row expects, shows that the line itself wrote the 0.
        g_WatchMode = 1;
        EXPECT_TRUE(Run(line)) << line;
        EXPECT_EQ(g_WatchMode, mode) << line;
    }
    ASSERT_TRUE(Run("AUTOSET=F1 D1"));
    EXPECT_EQ(g_WatchOptionF, 1);
    EXPECT_EQ(g_WatchOptionD, 1);
    ASSERT_TRUE(Run("AUTOREPEAT=1"));
    EXPECT_EQ(g_AutoRepeatSetting, 1);
}

TEST_F(IniKeysTest, DelayedCommandsCountUpTo31) {
    // The quotes keep the space inside the command text; D gives the minutes.
    ASSERT_TRUE(Run("AUTODELAYCMD=C\"L99 oil.tap\" D15"));
    EXPECT_STREQ(g_DelayedCommands[0], "L99 OIL.TAP");
    EXPECT_EQ(g_DelayedCommandMinutes[0], 15);
    EXPECT_EQ(g_DelayedCommandCount, 1);
    // Without C the entry is still added, with an empty text, and takes the second place.
    ASSERT_TRUE(Run("AUTODELAYCMD=D5"));
    EXPECT_STREQ(g_DelayedCommands[1], "");
    for (int line = 3; line <= 32; ++line) {
        ASSERT_TRUE(Run("AUTODELAYCMD=C\"M" + std::to_string(line) + "\" D" + std::to_string(line)));
    }
    EXPECT_EQ(g_DelayedCommandCount, 31);
    // The 32nd line went to the entry after the count; a 33rd overwrites it.
    EXPECT_STREQ(g_DelayedCommands[31], "M32");
    // With no D the minutes become 0, so nothing of the overwritten entry's 32 minutes remains.
    ASSERT_TRUE(Run("AUTODELAYCMD=C\"M33\""));
    EXPECT_STREQ(g_DelayedCommands[31], "M33");
    EXPECT_EQ(g_DelayedCommandMinutes[31], 0);
    EXPECT_EQ(g_DelayedCommandCount, 31);
}

TEST_F(IniKeysTest, CtrlFunctionKeysAndKeyboardOptions) {
    // The key number is one above the table index: CTRLF3 goes to entry 2, CTRLF8 to entry 7.
    ASSERT_TRUE(Run("CTRLF3=L201"));
    EXPECT_STREQ(g_CtrlFunctionKeys[2], "L201");
    ASSERT_TRUE(Run("CTRLF8=g0 x0 y0"));
    EXPECT_STREQ(g_CtrlFunctionKeys[7], "G0 X0 Y0");
    ASSERT_TRUE(Run("NUMKP=0"));
    EXPECT_EQ(g_NumericKeypad, 0);
    ASSERT_TRUE(Run("ADJTRANS=0.005"));
    EXPECT_FLOAT_EQ(g_JogTravelAdjust, 0.005f);
    ASSERT_TRUE(Run("KBPAENAB=0"));
    EXPECT_EQ(g_KeyboardPauseEnabled, 0);
    // The setting holds a flag, not the number given: 5 is stored as 1.
    ASSERT_TRUE(Run("BTNOPTIONS=5"));
    EXPECT_EQ(g_ButtonOptions, 1);
    ASSERT_TRUE(Run("BTNOPTIONS=0"));
    EXPECT_EQ(g_ButtonOptions, 0);
}

TEST_F(IniKeysTest, AnyKeyNeedsPOrA) {
    // A wins over P by being present, whatever its value or place: "A0 P1" gives 2 just as "A1"
    // does. P alone gives 1.
    const std::vector<std::pair<const char*, int>> accepted = {
        {"ANYKEY=P1", 1}, {"ANYKEY=A1", 2}, {"ANYKEY=P1 A1", 2}, {"ANYKEY=A0 P1", 2}};
    for (const auto& [line, action] : accepted) {
        StartClean();
        EXPECT_TRUE(Run(line)) << line;
        EXPECT_EQ(g_AnyKeyAction, action) << line;
    }
    StartClean();
    EXPECT_FALSE(Run("ANYKEY=X1"));
    EXPECT_EQ(g_AnyKeyAction, 0);
}

}  // namespace
