// The sample program folder starts as it stands: its settings file loads without a line
// reported, in demo mode, with its three axes; its user data files ship with it, so its
// first start asks the operator nothing.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <utility>

#include "data/texts/app_object.h"
#include "data/texts/message_queue.h"
#include "data/settings/settings.h"
#include "data/settings/settings_digitize.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "startup_fixture.h"

namespace startuptest {
namespace {

// Runs start-up on the shipped sample machine and scans the sample's files for paths tied to one
// computer. ReadExample and CopySample bring files from the source tree into the fixture's
// temporary program folder; each start test then calls Start, inspects the globals, boxes or log
// it left, and ends with Exit. The path tests need no controller: they feed lines to
// AbsolutePathIn, once from the text files under examples and once from a table of expected
// answers.
std::string ReadExample(const char* name) {
    std::ifstream file(std::string(MORVEX_SOURCE_DIR) + "/examples/machine/" + name,
                       std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(StartupTest, TheSampleMachineStartsWithoutAReportedLine) {
    WriteFile("MORVEX.INI", ReadExample("MORVEX.INI"));
    WriteFile("CNC.MAC", ReadExample("CNC.MAC"));
    ASSERT_TRUE(Start());
    std::vector<std::string> reported;
    // Front fills line but leaves the message queued, so it is Pop that lets the loop end.
    // Collecting the texts first lets a failure print them together.
    while (!g_MessageQueue.IsEmpty()) {
        CCmdDisplayMsg line;
        g_MessageQueue.Front(line);
        reported.push_back(line.text);
        g_MessageQueue.Pop();
    }
    EXPECT_TRUE(reported.empty()) << ::testing::PrintToString(reported);
    EXPECT_EQ(Load(g_SharedMemory, shm::DemoMode), 1);
    EXPECT_EQ(CMorvexApp::GetAxisCount(), 3);
    EXPECT_FLOAT_EQ(g_StepsPerUnit[2], 1000.5f) << "demo mode's steps per unit";
    EXPECT_EQ(Exit(), 1);
}

class SampleFolderTest : public StartupTest {
protected:
    // Every file of the sample folder, as the main command copies it, except `leaveOut`.
    void CopySample(const std::string& leaveOut) {
        const std::filesystem::path sample = std::string(MORVEX_SOURCE_DIR) + "/examples/machine";
        for (const auto& entry : std::filesystem::directory_iterator(sample)) {
            const std::string name = entry.path().filename().string();
            // Only regular files directly in the folder are copied: directory_iterator does not
            // descend into sub-folders, and their own entries fail the is_regular_file test.
            if (entry.is_regular_file() && name != leaveOut) WriteFile(name, ReadExample(name.c_str()));
        }
    }
};

TEST_F(SampleFolderTest, FirstStartOfTheSampleFolderShowsNoBox) {
    CopySample("");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
    const std::vector<std::string> log = LogLines();
    // LogLines keeps the line feed on each entry, so the text searched for must carry one too.
    EXPECT_NE(std::find(log.begin(), log.end(), "Showing main program window...\n"), log.end());
    EXPECT_EQ(Exit(), 1);
}

TEST_F(SampleFolderTest, AFolderWithoutItsMachineStateFileStillSaysSo) {
    CopySample("CNC.POS");
    ASSERT_TRUE(Start());
    // The comparison is with a one-element list, so an additional box would fail the test as well
    // as a changed text.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"CNC.POS file not found.\nCreating new file with default values."});
    EXPECT_EQ(Exit(), 1);
}

// A path that names a place on one computer: a '/' or '~/' opening a value, a drive
// letter, or a network share. A '/' inside a word ("mm/min") is no path.
std::string AbsolutePathIn(const std::string& line) {
    constexpr std::string_view kOpeners = "=\"' \t,;(";
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A path can begin only at the start of the line or right after an opener. In
        // "LOGDIR=C:\LOGS" the C at position 7 follows the '=', so the tests below see "C:\LOGS"
        // as rest.
        const bool opens = i == 0 || kOpeners.find(line[i - 1]) != std::string_view::npos;
        if (!opens) continue;
        const std::string_view rest = std::string_view(line).substr(i);
        // The bounds check comes first because rest may end at the slash. Asking for a letter,
        // digit or dot keeps a lone '/' or a "//" from counting as a path. The cast is needed
        // because isalnum is undefined for negative char values.
        const auto nameAt = [&](std::size_t at) {
            return at < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[at])) != 0 || rest[at] == '.');
        };
        const bool slash = rest[0] == '/' && nameAt(1);
        const bool home = rest.starts_with("~/");
        // The size test must precede the reads of rest[1] and rest[2]. A colon with no slash or
        // backslash after it, as in "X:5", is not taken for a drive.
        const bool drive = rest.size() > 2 && std::isalpha(static_cast<unsigned char>(rest[0])) != 0 && rest[1] == ':' &&
                           (rest[2] == '\\' || rest[2] == '/');
        const bool share = rest.starts_with("\\\\");
        // The result stops before the first blank, tab or quote, or runs to the end of the line if
        // there is none. In AUTODIGFILE=N"/tmp/x\scan.stl" S1 the closing quote ends it, giving
        // /tmp/x\scan.stl.
        if (slash || home || drive || share) return std::string(rest.substr(0, rest.find_first_of(" \t\"")));
    }
    return {};
}

TEST(SampleFolderFiles, NoShippedFileNamesAPlaceOnOneComputer) {
    const std::filesystem::path sample = std::string(MORVEX_SOURCE_DIR) + "/examples";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sample)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Files skipped here are not counted, so the check after the loop fails if the walk found
        // hardly any text, rather than letting the test pass on nothing.
        if (text.find('\0') != std::string::npos) continue;  // a picture
        ++files;
        std::istringstream lines(text);
        int number = 0;
        for (std::string line; std::getline(lines, line);) {
            ++number;
            const std::string path = AbsolutePathIn(line);
            EXPECT_EQ(path, "") << entry.path().lexically_relative(sample).string() << " line " << number << ": " << line;
        }
    }
    EXPECT_GT(files, 5) << "the sample's text files were read";
}

TEST(SampleFolderFiles, AnAbsolutePathIsFoundWhereverAValueOpensWithIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"LDIR=/TMP/MORVEX.JNLFYD/MACHINE", "/TMP/MORVEX.JNLFYD/MACHINE"},
        {"AUTODIGFILE=N\"/tmp/x\\scan.stl\" S1", "/tmp/x\\scan.stl"},
        {"LOGDIR=C:\\LOGS", "C:\\LOGS"},
        {"HOMEDIR=~/jobs", "~/jobs"},
        {"DIR=\\\\server\\cnc", "\\\\server\\cnc"},
        {"[accelerations in mm/min per second", ""},
        {"RAPIDMODE 10 110 33 25 1 0 \"5%\" \"\" \"\" 0 0 \"\" 1", ""},
        {"MANDIGPATH=", ""},
    };
    for (const auto& [line, found] : cases) EXPECT_EQ(AbsolutePathIn(line), found) << line;
}

// Keys the sample ships empty leave the folders start-up gives: the program folder.
TEST_F(SampleFolderTest, EmptyFolderKeysOfTheSampleLeaveTheProgramFolder) {
    CopySample("");
    ASSERT_TRUE(Start());
    const std::string folder = g_ProgramFolder;
    EXPECT_EQ(std::string(g_WorkFolder), folder);
    EXPECT_EQ(g_ManualDigitizeFolder, folder);
    for (const std::string* file : {&g_AutoDigitizeFile, &g_LaserScanFile, &g_LaserScanDataFile}) {
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the file's path begins with the program folder.
        EXPECT_EQ(file->rfind(folder, 0), 0u) << *file;
    }
    EXPECT_EQ(Exit(), 1);
}

}  // namespace
}  // namespace startuptest
