// What the settings reader reports: the errors notice once per file, then every line it
// could not use, as read and in red; and the bad files kept as examples.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine_ini_fixture.h"

namespace {

constexpr uint32_t kReportRed = 0x0000FF;

TEST_F(MachineIniTest, UnusableLinesAreReportedAfterOneNotice) {
    const KeyTable table = WithHandler({"ACCEL="}, RecordingHandler);
    const auto messages = Load(
        "[settings of the test machine\n"
        "foo=1\t[unknown key\n"
        "ACCEL=5\n"
        "\n"
        "no equals sign\r\n"
        "   [indented comment\n"
        "=7\n",
        table);
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].text, Notice());
    EXPECT_EQ(messages[0].colour, kReportRed);
    // As read: upper-cased, TABs and comment kept, with the line end.
    EXPECT_EQ(messages[1].text, "FOO=1\t[UNKNOWN KEY\n");
    EXPECT_EQ(messages[2].text, "NO EQUALS SIGN\n");
    EXPECT_EQ(messages[3].text, "=7\n");
    for (std::size_t i = 1; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i].colour, kReportRed);
    }
    EXPECT_EQ(g_HandledLines.size(), 1u);  // reading went on past the bad lines
}

TEST_F(MachineIniTest, CleanFileReportsNothing) {
    EXPECT_TRUE(Load("[only comments\n\n  \t \nBUFFER=300 [kept for the pre-read\n").empty());
}

TEST_F(MachineIniTest, KeysWithoutAHandlerAreReportedNotDropped) {
    const KeyTable table = WithHandler({"ACCEL="}, nullptr);
    const auto messages = Load("ACCEL=5\n", table);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, "ACCEL=5\n");
}

TEST_F(MachineIniTest, RefusedValueIsReportedAndReadingGoesOn) {
    const KeyTable table = WithHandler({"ACCEL="}, RefusingHandler);
    const auto messages = Load("ACCEL=-1\nACCEL=-2\n", table);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, Notice());
    EXPECT_EQ(messages[1].text, "ACCEL=-1\n");
    EXPECT_EQ(messages[2].text, "ACCEL=-2\n");
    EXPECT_EQ(g_HandledLines.size(), 2u);
}

TEST_F(MachineIniTest, OverlongLineIsJudgedAsTwoLines) {
    const KeyTable table = WithHandler({"ACCEL="}, RecordingHandler);
    // 300 characters: the first 255 are a key line, the rest a line of its own.
    const std::string tail = "TAIL=" + std::string(40, '9');
    const std::string head = "ACCEL=" + std::string(249, '1');
    const auto messages = Load(head + tail + "\n", table);
    ASSERT_EQ(g_HandledLines.size(), 1u);
    EXPECT_EQ(g_HandledLines[0].value, std::string(249, '1'));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, tail + "\n");
}

// Each file under data/bad_ini names, on its first line, the lines it must report:
// "[reports: LINE | LINE ...]", or "[reports: nothing]".
std::vector<std::string> ExpectedIniReports(const std::string& firstLine) {
    const std::string prefix = "[reports: ";
    EXPECT_EQ(firstLine.rfind(prefix, 0), 0u) << firstLine;
    std::string list = firstLine.substr(prefix.size(), firstLine.rfind(']') - prefix.size());
    std::vector<std::string> lines;
    if (list == "nothing") {
        return lines;
    }
    for (std::size_t start = 0;;) {
        const std::size_t bar = list.find(" | ", start);
        lines.push_back(list.substr(start, bar - start));
        if (bar == std::string::npos) {
            return lines;
        }
        start = bar + 3;
    }
}

TEST_F(MachineIniTest, BadFilesReportWhatTheirFirstLineNames) {
    const std::filesystem::path folder =
        std::filesystem::path(MORVEX_SOURCE_DIR) / "tests/testdata/bad_ini";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".ini") {
            continue;
        }
        ++files;
        const std::string path = entry.path().string();
        std::string firstLine;
        std::getline(std::ifstream(path), firstLine);
        const std::vector<std::string> expected = ExpectedIniReports(firstLine);

        path_ = path;
        LoadMachineIni(path.c_str());
        const auto messages = Drain();
        std::vector<std::string> reported;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            std::string text = messages[i].text;
            if (i == 0) {
                EXPECT_EQ(text, Notice());
                continue;
            }
            EXPECT_EQ(messages[i].colour, kReportRed);
            if (!text.empty() && text.back() == '\n') {
                text.pop_back();
            }
            reported.push_back(text);
        }
        EXPECT_EQ(reported, expected) << path;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
