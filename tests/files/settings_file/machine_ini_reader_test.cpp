// Reading whole settings files: dispatch to handlers, the readings they get, the first
// key line rule, and the settings applied after the last line.
#include <cstring>
#include <string>

#include "data/settings/settings_program.h"
#include "data/settings/settings_startup.h"
#include "machine_ini_fixture.h"
#include "platform/files.h"

namespace {

// Writes small settings files, loads them through key tables in which chosen entries carry test
// handlers, and checks what the handlers saw and which messages the load left. Load drains the
// message queue after reading, so a returned list belongs to that load alone. In a list that is
// not empty, entry 0 is the errors notice and the reported lines start at 1. A file that cannot be
// opened gives a box on prompt_ instead, and its tests call LoadMachineIni directly.
TEST_F(MachineIniTest, HandlersGetTheValueAndItsReadings) {
    const KeyTable table = WithHandler({"PULSEPERINT=", "ACCEL=", "PATH="}, RecordingHandler);
    const auto messages = Load(
        "pulseperint=010\n"
        "\tAccel=\t0x1F [fast\n"
        "PATH= c:\\jobs=old \n"
        "ACCEL=12.5abc\n",
        table);
    EXPECT_TRUE(messages.empty());
    // The loop below indexes expected by the number of handled lines, so a different count has to
    // stop the test here.
    ASSERT_EQ(g_HandledLines.size(), 4u);
    // The value begins right after the first equals sign, so a second one stays part of it. A
    // blank there is kept too: the tab before 0x1F arrives as a space.
    struct Expected {
        const char* key;
        const char* value;
        int intValue;
        float floatValue;
    } expected[] = {
        {"PULSEPERINT=", "010", 8, 10.0f},
        {"ACCEL=", " 0X1F", 31, 0.0f},
        {"PATH=", " C:\\JOBS=OLD", 0, 0.0f},
        {"ACCEL=", "12.5ABC", 12, 12.5f},
    };
    for (std::size_t i = 0; i < g_HandledLines.size(); ++i) {
        EXPECT_EQ(g_HandledLines[i].key, expected[i].key) << i;
        EXPECT_EQ(g_HandledLines[i].value, expected[i].value) << i;
        EXPECT_EQ(g_HandledLines[i].intValue, expected[i].intValue) << i;
        EXPECT_EQ(g_HandledLines[i].floatValue, expected[i].floatValue) << i;
        // The count already includes the line being handled, so the first handler call sees 1.
        EXPECT_EQ(g_HandledLines[i].keyLineCount, static_cast<int>(i) + 1) << i;
    }
}

// Handlers get nothing but the reader, so this one leaves its result in a variable the test can
// see.
int g_StoredSetting = 0;

void StoreSetting(MachineIniReader& reader) { g_StoredSetting = reader.intValue; }

TEST_F(MachineIniTest, AKeyGivenTwiceKeepsTheLastValue) {
    const KeyTable table = WithHandler({"MAXSTEPV="}, StoreSetting);
    // The unknown key in the middle is reported but does not stop the reading, so 2000 still
    // replaces 1000.
    const auto messages = Load("MAXSTEPV=1000\nFOO=5\nmaxstepv=2000 [faster\n", table);
    EXPECT_EQ(g_StoredSetting, 2000);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, "FOO=5\n");
}

TEST_F(MachineIniTest, UnitCountsOnlyOnTheFirstKeyLine) {
    const KeyTable table = WithHandler({"UNIT="}, RecordingHandler);
    // An equals sign makes a key line even when the key is unknown, so FOO=1 uses up the first
    // place and UNIT=MM after it is reported. Comments and empty lines do not count.
    struct Case {
        const char* file;
        int handled;
        std::vector<std::string> reported;
    } cases[] = {
        {"[comment\n\nUNIT=MM\n", 1, {}},
        {"unit=mm\nBUFFER=300\n", 1, {}},
        {"BUFFER=300\nUNIT=MM\n", 0, {"UNIT=MM\n"}},
        {"NO KEY HERE\nUNIT=MM\n", 1, {"NO KEY HERE\n"}},  // a line without '=' is no key line
        {"FOO=1\nUNIT=MM\n", 0, {"FOO=1\n", "UNIT=MM\n"}},
        {"UNIT=MM\nUNIT=CM\n", 1, {"UNIT=CM\n"}},
    };
    for (const Case& c : cases) {
        // SetUp runs once per test, not per case, so the lines handled for the previous file have
        // to be dropped here.
        g_HandledLines.clear();
        const auto messages = Load(c.file, table);
        EXPECT_EQ(static_cast<int>(g_HandledLines.size()), c.handled) << c.file;
        std::vector<std::string> reported;
        // Starting at 1 skips the notice; with no messages the loop does not run and the list
        // stays empty.
        for (std::size_t i = 1; i < messages.size(); ++i) {
            reported.push_back(messages[i].text);
        }
        EXPECT_EQ(reported, c.reported) << c.file;
    }
}

TEST_F(MachineIniTest, AcceptedKeysChangeNothingHere) {
    ResetStartupSettings();
    const auto messages = Load("buffer=300\nDEMOMODE=1\nRETRY=5\nADJ_PPS=9\nPORTIN=1\n");
    EXPECT_TRUE(messages.empty());
    // Neither the 300 nor the 1 from the file arrives: both settings still have the values the
    // reset gave them.
    EXPECT_EQ(g_MotionQueueSetting, app::kMaxMotionQueueLength);
    EXPECT_EQ(g_DemoFlag, 0);
}

void SetPendingCommentChars(MachineIniReader& reader) {
    std::strcpy(reader.pendingCommentChars, reader.value);
}

TEST_F(MachineIniTest, PendingCommentCharactersAreAddedAfterTheLastLine) {
    const KeyTable table = WithHandler({"COMCHARS="}, SetPendingCommentChars);
    Load("COMCHARS=;'\n", table);
    // The new characters go behind the three already there and do not replace them.
    EXPECT_STREQ(g_CommentChars, "[(%;'");

    // The whole stays within 255 characters.
    std::memset(g_CommentChars, 'C', 250);
    // memset writes no closing zero, so it is set by hand. Adding ten characters to 250 would make
    // 260, so just the first five fit.
    g_CommentChars[250] = '\0';
    Load("COMCHARS=0123456789\n", table);
    EXPECT_EQ(std::string(g_CommentChars), std::string(250, 'C') + "01234");
}

TEST_F(MachineIniTest, MissingFileIsToldInABoxAndNothingIsRead) {
    const std::string path = folder_ / "NOPE.INI";
    LoadMachineIni(path.c_str());
    const auto boxes = prompt_.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, path + " Not Found..");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].style.icon, platform::BoxIcon::Warning);
    EXPECT_TRUE(boxes[0].style.ownedByMainWindow);
    // The box takes the place of the errors notice, so the message list stays empty.
    EXPECT_TRUE(Drain().empty());
}

TEST_F(MachineIniTest, FileThatExistsButCannotBeOpenedIsNotTakenForMissing) {
    const std::string path = WriteIni("FOO=1\n");
    std::FILE* writer = OpenFileShared(path.c_str(), "a");  // holds the file against readers
    ASSERT_NE(writer, nullptr);
    LoadMachineIni(path.c_str());
    // The file is closed before the checks, because a failing ASSERT returns at once and would
    // leave it held.
    CloseFileShared(writer);
    const auto boxes = prompt_.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, path + " Could Not Be Opened.");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_TRUE(Drain().empty());
}

TEST_F(MachineIniTest, PathWithFormatCharactersIsShownAsItStands) {
    // If the path were used as a format string, %s would read an argument that is not there and %n
    // would write through one.
    folder_.Write("%s%n.INI", "FOO=1\n");
    const std::string path = folder_ / "%s%n.INI";
    LoadMachineIni(path.c_str());
    const auto messages = Drain();
    // FOO=1 is an unknown key, which brings up the notice that contains the path.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "Errors Reading " + path);
    LoadMachineIni((folder_ / "%s%d.INI").c_str());
    ASSERT_EQ(prompt_.Boxes().size(), 1u);
    // The message ending is joined on as if it were part of the file name, which gives the same
    // text as the path followed by it.
    EXPECT_EQ(prompt_.Boxes()[0].text, folder_ / "%s%d.INI Not Found..");
}

}  // namespace
