// Job files through the runner: sub-program nesting and its limit, the sub-file search,
// skipped lines, decimal commas and the longest line.
#include <cctype>
#include <filesystem>
#include <string>

#include "data/texts/app_object.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "jobs/job_runner.h"
#include "motion/run_control.h"
#include "interp/state.h"
#include "data/state/job_levels.h"
#include "runner_fixture.h"

namespace runnertest {
namespace {

// The end of every job: a dwell of 0.3 s and one of 0.06 s before the end marker.
constexpr double kEndA = 0.3;
constexpr double kEndB = 0.06;

class JobFilesTest : public JobRunTest {
protected:
    // MAIN.TAP calls L1.TAP, which calls L2.TAP, ... down to L<depth>.TAP, which dwells.
    void WriteChain(int depth) {
        WriteFile("MAIN.TAP", "M98 L1.TAP\nG4 X0.1\n");
        for (int level = 1; level <= depth; ++level) {
            const std::string body =
                level < depth ? "M98 L" + std::to_string(level + 1) + ".TAP\n" : "G4 X0.2\n";
            WriteFile("L" + std::to_string(level) + ".TAP", body);
        }
    }
};

TEST_F(JobFilesTest, SubProgramsNestToTheLastLevelAndReturnInOrder) {
    WriteChain(9);
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    // The deepest level dwells, then every level returns and the top file goes on.
    EXPECT_EQ(DwellSeconds(), (std::vector<double>{0.2, 0.1, kEndA, kEndB}));
    EXPECT_EQ(g_JobLevel, 0);
}

TEST_F(JobFilesTest, OneLevelPastTheLastEndsTheJobWithErrorSeventeen) {
    WriteChain(10);
    EXPECT_EQ(RunJob("MAIN.TAP"), 17);
    // Nothing of the deepest file nor of the top file's rest ran.
    EXPECT_EQ(DwellSeconds(), (std::vector<double>{kEndB}));
}

TEST_F(JobFilesTest, MissingSubFileEndsTheJobWithErrorOneAndItsName) {
    WriteFile("MAIN.TAP", "M98 NONE.TAP\nG4 X0.1\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 1);
    EXPECT_STREQ(g_LineErrorText, "NONE.TAP");
}

TEST_F(JobFilesTest, LowerCaseSubFileIsFoundInAnUpperCaseFolder) {
    std::filesystem::create_directory(folder_.Path() + "/Progs");
    WriteFile("Progs/SUB.TAP", "G4 X0.25\n");
    WriteFile("MAIN.TAP", "M98 \"" + folder_.Path() + "/PROGS/sub.tap\"\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(DwellSeconds(), (std::vector<double>{0.25, kEndA, kEndB}));
}

TEST_F(JobFilesTest, AnAbsolutePathRunsAsWrittenWhateverTheFolders) {
    std::filesystem::create_directory(folder_.Path() + "/Jobs");
    WriteFile("Jobs/main.tap", "G4 X0.25\n");
    std::string path = folder_.Path() + "/JOBS/MAIN.TAP";
    for (char& c : path) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(RunJob(path), 0);
    EXPECT_EQ(DwellSeconds(), (std::vector<double>{0.25, kEndA, kEndB}));
}

TEST_F(JobFilesTest, SubProgramReturnsWithM99AndSeesItsCallArguments) {
    WriteFile("MAIN.TAP", "M98 SUB.TAP X1 Y0.2\nG4 X0.1\n");
    // The call's letters are the sub-program's letter variables.
    WriteFile("SUB.TAP", "G4 X{Y}\nM99\nG4 X5\n");
    g_LineError = 0;
    Step("MAIN.TAP");  // job start
    Step("MAIN.TAP");  // the call
    EXPECT_EQ(g_JobLevel, 1);
    EXPECT_STREQ(g_LevelArguments[1], " X1 Y0.2");
    EXPECT_STREQ(g_LevelFileName[1], "SUB.TAP");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    // The line after M99 never runs.
    EXPECT_EQ(DwellSeconds(), (std::vector<double>{0.2, 0.1, kEndA, kEndB}));
}

TEST_F(JobFilesTest, SkipCharacterDropsTheMarkedLineAndTheCountAfterIt) {
    std::snprintf(g_SkipChars, sizeof g_SkipChars, "/");
    g_SkipCount = 2;
    WriteFile("MAIN.TAP", "G4 X0.1\n/G4 X1\nG4 X2\nG4 X3\nG4 X0.2\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(DwellSeconds(), (std::vector<double>{0.1, 0.2, kEndA, kEndB}));
}

TEST_F(JobFilesTest, CommaReadsAsDecimalPointOnlyWhenAskedFor) {
    g_CommaToDecimal = 1;
    WriteFile("MAIN.TAP", "G4 X0,25\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(DwellSeconds(), (std::vector<double>{0.25, kEndA, kEndB}));
}

TEST_F(JobFilesTest, LineOf254CharactersRunsAnd255IsRefusedWithErrorTwo) {
    const std::string dwell = "G4 X0.1";
    WriteFile("MAIN.TAP", dwell + std::string(254 - dwell.size(), ' ') + "\n" + dwell +
                              std::string(255 - dwell.size(), ' ') + "\nG4 X1\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 2);
    EXPECT_EQ(DwellSeconds(), (std::vector<double>{0.1, kEndB}));
}

TEST_F(JobFilesTest, EmptyLinesInsideAFileDoNotEndIt) {
    WriteFile("MAIN.TAP", "G4 X0.1\n\n\r\nG4 X0.2\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(DwellSeconds(), (std::vector<double>{0.1, 0.2, kEndA, kEndB}));
}

TEST_F(JobFilesTest, CommandLineJobRunsItsOneLine) {
    EXPECT_EQ(RunJob("g4 x0.3"), 0);
    EXPECT_EQ(DwellSeconds(), (std::vector<double>{0.3, kEndA, kEndB}));
    const CommandHistory& history = GetApp().m_History;
    ASSERT_GE(history.newest, 0);
    EXPECT_EQ(history.text[history.newest], "G4 X0.3");
    EXPECT_EQ(history.isFile[history.newest], 0);
}

TEST_F(JobFilesTest, FileJobIsRememberedByItsPathAndStartsFromThePositions) {
    WriteFile("Main.tap", "G4 X0.1\n");
    g_AxisPosition[1] = 2.5f;
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    const CommandHistory& history = GetApp().m_History;
    ASSERT_GE(history.newest, 0);
    EXPECT_EQ(history.lastFile, history.newest);
    EXPECT_EQ(history.isFile[history.newest], 1);
    std::string path = folder_.Path() + "/MAIN.TAP";
    for (char& c : path) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(history.text[history.newest], path);
    EXPECT_EQ(g_FileStartPosition[1], 2.5f);
    EXPECT_EQ(g_JobStartPosition[1], 2.5f);
}

TEST_F(JobFilesTest, SingleStepStopsAfterEachLineUntilTheOperatorContinues) {
    g_SingleStepState = 1;
    WriteFile("MAIN.TAP", "G4 X0.1\nG4 X0.2\n");
    g_LineError = 0;
    Step("MAIN.TAP");  // job start
    Step("MAIN.TAP");  // the first line
    EXPECT_EQ(g_LineCounter, 1);
    EXPECT_EQ(Step("MAIN.TAP"), 1);  // the stop after it
    for (int i = 0; i < 20'000; ++i) Step("MAIN.TAP");
    // The machine waits for the operator and the job reads nothing meanwhile.
    EXPECT_TRUE(IsDwellWaiting());
    EXPECT_EQ(g_LineCounter, 1);
    EXPECT_EQ(g_LineError, 0);
}

TEST_F(JobFilesTest, AbortCommandEndsTheJobWithItsError) {
    WriteFile("MAIN.TAP", "M99.1\nG4 X1\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 64);
    EXPECT_EQ(DwellSeconds(), (std::vector<double>{kEndB}));
}

}  // namespace
}  // namespace runnertest
