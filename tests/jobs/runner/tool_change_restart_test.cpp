// A job restarted after its tool changes: the restart's View pass records the tools the
// changes named, and the preamble asks for the one the restart line cuts with.
#include <algorithm>
#include <iterator>
#include <string>

#include "data/settings/current_tools.h"
#include "data/settings/settings_commands.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/settings_workmodes.h"
#include "data/state/registers.h"
#include "data/state/run_state.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "interp/macros.h"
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

// Changer 1 sets Z's length offset from the registers (register n for tool n). The machine
// holds tool 2 when the job is restarted after its change to tool 5: the preamble gives
// tool 2's offset back, so the tool change it asks for starts from the offsets of the
// tool the machine holds, and ends with the offsets an uninterrupted run has there.
class ToolOffsetRestartTest : public ToolChangeRestartTest {
protected:
    static constexpr int kOffsetAxis = 2;

    void SetUp() override {
        ToolChangeRestartTest::SetUp();
        if (HasFatalFailure()) return;
        g_ToolChangers[0] = {kOffsetAxis, 0, 0, 0, 0};
        for (int r = 0; r < machine::kRegisterCount; ++r) g_Registers[r] = 0.1f * static_cast<float>(r);
        HoldTool2();
        // The tool change: the work offset of Z as the change begins (TD1 is register 1
        // less it) into register 29, then the change itself.
        ASSERT_EQ(DefineMacro("T5", "M98 TOOL5.TAP"), 1);
        WriteFile("TOOL5.TAP", "L1 N29 V{TD1}\nL110 T5\n");
        WriteFile("MAIN.TAP", "L110 T5\nG1 X1 F600\nG1 X2\n");
    }
    void TearDown() override {
        for (float& r : g_Registers) r = 0.0f;
        for (int axis = 0; axis < app::kMaxAxes; ++axis) g_WorkShifts[axis][0] = g_WorkOffset[axis] = 0.0f;
        ToolChangeRestartTest::TearDown();
    }
    static void HoldTool2() {
        g_CurrentTool[0] = 2;
        LockedStore(g_SharedMemory, shm::ToolReached, 0, 2);
        g_WorkShifts[kOffsetAxis][0] = g_WorkOffset[kOffsetAxis] = g_Registers[2];
    }
};

TEST_F(ToolOffsetRestartTest, TheChangeStartsFromTheHeldToolsOffsetAndEndsWhereTheJobWouldBe) {
    g_RestartOptions.moveVertical = 1;
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    float uninterrupted[app::kMaxAxes];
    std::copy(std::begin(g_WorkOffset), std::end(g_WorkOffset), uninterrupted);
    EXPECT_FLOAT_EQ(uninterrupted[kOffsetAxis], 0.5f);

    HoldTool2();
    g_Registers[29] = 0.0f;
    g_FileRestart.BeginRestart(3);
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    // The change began with tool 2's offset 0.2: TD1 read 0.1 - 0.2.
    EXPECT_FLOAT_EQ(g_Registers[29], -0.1f);
    for (int axis = 0; axis < app::kMaxAxes; ++axis) EXPECT_FLOAT_EQ(g_WorkOffset[axis], uninterrupted[axis]) << axis;
    // Z goes back to the restart line's program Z under tool 5's offset: it does not move.
    EXPECT_EQ(TempProgram(), "G94\nG53\nT5\nG53 X1.0000 Y0.0000 \nL90 G1 Z-0.5000 \nL92\n~L100\n");
    EXPECT_TRUE(DriveUntil([this] { return card_->State().fifoFill == 0; }));
    EXPECT_EQ(card_->State().lines[kOffsetAxis].position, 0);
}

}  // namespace
}  // namespace runnertest
