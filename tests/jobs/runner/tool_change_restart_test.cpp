// A job restarted after its tool changes: the restart's View pass records the tools the
// changes named, and the preamble asks for the one the restart line cuts with.
#include <string>

#include "data/settings/current_tools.h"
#include "data/settings/settings_commands.h"
#include "data/settings/settings_tools.h"
#include "data/settings/settings_workmodes.h"
#include "data/state/run_state.h"
#include "files/user_data/positions.h"
#include "interp/state.h"
#include "job_thread_fixture.h"
#include "motion/file_restart.h"
#include "motion/run_control.h"

namespace runnertest {
namespace {

class ToolChangeRestartTest : public JobThreadTest {
protected:
    void SetUp() override {
        JobThreadTest::SetUp();
        if (HasFatalFailure()) return;
        g_RestartOptions = {0, 0, 0, 1, 10};
        g_Positions.m_RestartLoaded = 1;
        g_ToolChangerCount = 2;
        g_ToolChanger1Present = g_ToolChanger2Present = 1;
        g_ToolChangers[0] = {-1, 0, 0, 0, 0};
        g_ToolChangers[1] = {-1, 0, 0, 0, 0};
        g_CurrentTool[0] = 2;
        g_CurrentTool[1] = 3;
    }
    void TearDown() override {
        g_ToolChangerCount = g_ToolChanger1Present = g_ToolChanger2Present = 0;
        g_CurrentTool[0] = g_CurrentTool[1] = 0;
        g_RestartOptions = {};
        g_PreviewMode = 0;
        JobThreadTest::TearDown();
    }
    std::string TempProgram() const {
        const std::string text = ReadFile("CNC.TMP");
        return text.substr(0, text.find('\x1a'));
    }
};

TEST_F(ToolChangeRestartTest, ThePreambleAsksForTheToolOfTheRestartLine) {
    // The unload before the restart line is passed over: the line cuts with tool 15. (The
    // T words are the machine's own macros, which this machine lacks: only the preamble's
    // text counts here.)
    WriteFile("MAIN.TAP", "L110 T15\nL110 T25\nG1 X1 F600\nL110 T0\nG1 X2\n");
    g_FileRestart.BeginRestart(5);
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(TempProgram(), "G94\nG53\nT15\nT25\nG53 X1.0000 Y0.0000 \nL92\n~L100\n");
}

}  // namespace
}  // namespace runnertest
