// Run-mode commands on the job thread: L910 and L911 in the replayed line records, the
// virtual inputs L61 sets saved with the machine state, and L100 while no restart runs.
#include <string>
#include <vector>

#include "data/settings/settings_runtime.h"
#include "job_thread_fixture.h"
#include "motion/display/display_state.h"
#include "motion/restart_preamble.h"

namespace runnertest {
namespace {

class RunModeJobsTest : public JobThreadTest {
protected:
    void TearDown() override {
        g_VirtualInputs[0] = g_VirtualInputs[1] = 0;
        g_LineTextOn = 1;
        JobThreadTest::TearDown();
    }
};

// The replay puts line texts in the message list; a line record with the number only adds
// nothing there.
TEST_F(RunModeJobsTest, L910ShowsLineNumbersOnlyUntilL911OrTheJobsEnd) {
    WriteFile("MAIN.TAP", "G1 X1 F600\nL910\nG1 X2\nG1 X3\nL911\nG1 X4\nL910\nG1 X5\n");
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(DrainLines(), (std::vector<std::string>{Reported(575, "MAIN.TAP"), "G1 X1 F600|000000",
                                                      "L911|000000", "G1 X4|000000"}));
    EXPECT_EQ(g_LineTextOn, 1) << "the job's end switches the texts back on";

    WriteFile("NEXT.TAP", "G1 X6\n");
    ASSERT_TRUE(RunOnThread("NEXT.TAP", 2));
    EXPECT_EQ(DrainLines(), (std::vector<std::string>{Reported(575, "NEXT.TAP"), "G1 X6|000000"}));
}

TEST_F(RunModeJobsTest, VirtualInputsSetInAJobAreSavedWithTheMachineState) {
    WriteFile("MAIN.TAP", "L61 C3 C40\n");
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_NE(ReadFile("CNC.POS").find("VIRTUALINPUTS=A4 B128"), std::string::npos) << ReadFile("CNC.POS");
}

TEST_F(RunModeJobsTest, L100DoesNothingWhileNoRestartPreambleRuns) {
    std::snprintf(g_RestartSaved.line, sizeof g_RestartSaved.line, "%s", "G1 X9 F600");
    WriteFile("MAIN.TAP", "L100\nG1 X1 F600\n");
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(DrainLines(), (std::vector<std::string>{Reported(575, "MAIN.TAP"), "L100|000000", "G1 X1 F600|000000"}));
    EXPECT_NE(ReadFile("CNC.POS").find("POS=X1.000000"), std::string::npos) << ReadFile("CNC.POS");
}

// The end of a restart preamble: the modes saved at the restart line come back and that
// line runs, once.
TEST_F(RunModeJobsTest, L100EndsTheRestartPreambleWithTheSavedLine) {
    g_RestartPreamble = 1;
    std::snprintf(g_RestartSaved.line, sizeof g_RestartSaved.line, "%s", "X2");
    g_RestartSaved.motionMode = 710010;
    g_RestartSaved.distanceMode = app::kDistanceIncremental;
    g_RestartSaved.moveKind = -999;
    WriteFile("MAIN.TAP", "G0 X1 F600\nL100\nX1\n");
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(g_RestartPreamble, 0);
    EXPECT_EQ(g_DistanceMode, app::kDistanceIncremental);
    EXPECT_NE(ReadFile("CNC.POS").find("POS=X4.000000"), std::string::npos) << ReadFile("CNC.POS");
    g_DistanceMode = app::kDistanceAbsolute;
}

}  // namespace
}  // namespace runnertest
