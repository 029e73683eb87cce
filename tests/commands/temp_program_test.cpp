// The temporary program: a new program overwrites the start of the file and ends with
// 0x1A, so a reader sees only it; a program that cannot be written fails its line.
#include <filesystem>
#include <string>
#include <vector>

#include "interp_fixture.h"
#include "platform/files.h"

namespace interptest {
namespace {

class TempProgramTest : public InterpTest {
protected:
    // Writes `count` lines "G1 X<n>" and runs the program from a line whose rest is
    // `arguments`; returns the error the run leaves.
    int WriteProgram(int count, const char* arguments = "") {
        g_LineError = 0;
        RewindTempProgram();
        for (int n = 1; n <= count; ++n) {
            WriteTempLine(("G1 X" + std::to_string(n)).c_str());
        }
        std::snprintf(rest_, sizeof rest_, "%s", arguments);
        RunTempProgram(rest_, 0, 1);
        return g_LineError;
    }

    // The lines a reader of the temporary program gets from its start.
    static std::vector<std::string> ReadProgram() {
        std::FILE* stream = g_JobFiles[motion::kTempProgramSlot];
        std::rewind(stream);
        std::vector<std::string> lines;
        for (std::string line; platform::ReadLine(stream, line, true);) {
            lines.push_back(line);
        }
        return lines;
    }

    char rest_[interp::kLineLength] = {};
};

TEST_F(TempProgramTest, ShortProgramAfterALongOneReadsOnlyItself) {
    ASSERT_NE(OpenTempProgram(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "CNC.TMP"));
    // Each run enters its own level with a copy of the program as it then stood.
    EXPECT_EQ(WriteProgram(10), 0);
    EXPECT_EQ(ReadProgram().size(), 10u);
    EXPECT_EQ(WriteProgram(3), 0);
    EXPECT_EQ(ReadProgram(), (std::vector<std::string>{"G1 X1", "G1 X2", "G1 X3"}));
    // The older text stays behind the end mark.
    const std::string bytes = testing_support::ReadAll(folder_ / "CNC.TMP");
    EXPECT_EQ(bytes.substr(0, 19), "G1 X1\nG1 X2\nG1 X3\n\x1a");
    EXPECT_NE(bytes.find("G1 X10\n\x1a"), std::string::npos);
}

TEST_F(TempProgramTest, RunHandsTheCallersRestToTheNewLevel) {
    ASSERT_NE(OpenTempProgram(), nullptr);
    WriteProgram(1, "X5 Y2");
    EXPECT_STREQ(rest_, "");
    EXPECT_STREQ(g_SubFileName, "CNC.TMP");
    EXPECT_STREQ(g_LevelArguments[0], "X5 Y2");  // a level without a file is reused

    std::FILE* levelFile = std::tmpfile();
    g_JobFiles[3] = levelFile;
    g_JobLevel = 3;
    WriteProgram(1, "Z7");
    EXPECT_STREQ(g_LevelArguments[4], "Z7");

    g_JobFiles[3] = nullptr;
    std::fclose(levelFile);
    g_JobLevel = 9;
    WriteProgram(1, "A1");
    EXPECT_STREQ(g_LevelArguments[9], "");
    EXPECT_STREQ(rest_, "");
}

TEST_F(TempProgramTest, ProgramThatCannotBeWrittenFailsTheLine) {
    // Never opened: every step fails, and the caller's rest stays as it was.
    EXPECT_EQ(WriteProgram(2, "X5"), interp::kErrorCouldNotOpenFile);
    EXPECT_STREQ(rest_, "X5");
    for (auto step : {+[] { RewindTempProgram(); }, +[] { WriteTempLine("G1 X1"); }}) {
        g_LineError = 0;
        step();
        EXPECT_EQ(g_LineError, interp::kErrorCouldNotOpenFile);
    }
    EXPECT_EQ(ErrorText(interp::kErrorCouldNotOpenFile), "Error - Could Not Open File");
}

TEST_F(TempProgramTest, OpenFailsWhenAFolderOrAnotherWriterHoldsTheName) {
    std::filesystem::create_directory(folder_ / "CNC.TMP");
    EXPECT_EQ(OpenTempProgram(), nullptr);
    EXPECT_EQ(WriteProgram(1), interp::kErrorCouldNotOpenFile);
    std::filesystem::remove(folder_ / "CNC.TMP");

    std::FILE* other = OpenFileShared((folder_ / "CNC.TMP").c_str(), "w");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(OpenTempProgram(), nullptr);
    EXPECT_EQ(WriteProgram(1), interp::kErrorCouldNotOpenFile);
    CloseFileShared(other);
    EXPECT_NE(OpenTempProgram(), nullptr);
}

TEST_F(TempProgramTest, LineBreakInAGeneratedLineIsRefused) {
    ASSERT_NE(OpenTempProgram(), nullptr);
    RewindTempProgram();
    g_LineError = 0;
    WriteTempLine("G1 X1\nM98 P\"EVIL.TAP\"");
    EXPECT_EQ(g_LineError, interp::kErrorSyntax);
    g_LineError = 0;
    WriteTempLine("G1 X1\r");
    EXPECT_EQ(g_LineError, interp::kErrorSyntax);
}

TEST_F(TempProgramTest, CloseLeavesNoStream) {
    ASSERT_NE(OpenTempProgram(), nullptr);
    CloseTempProgram();
    EXPECT_EQ(g_JobFiles[motion::kTempProgramSlot], nullptr);
    CloseTempProgram();
    EXPECT_EQ(WriteProgram(1), interp::kErrorCouldNotOpenFile);
}

}  // namespace
}  // namespace interptest
