// L201, L202, L204 and L205 in jobs: the texts the inputs of functions 201 and 202 run,
// and the stop conditions and input functions switched per input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_commands.h"
#include "interp/state.h"
#include "machine/input_actions.h"
#include "machine/input_functions.h"
#include "machine_job_fixture.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"

namespace runnertest {
namespace {

constexpr int kErrorOutOfRange = 33;
constexpr int kInputs = 8;

class InputFunctionCommandsTest : public MachineJobTest {
protected:
    void SetUp() override {
        MachineJobTest::SetUp();
        Store(g_SharedMemory, shm::InputCount, std::uint8_t{kInputs});
        // Inputs 3 and 5 (0-based 2 and 4): a stop condition and an input function each.
        g_EnableEntryCount = 2;
        g_EnableEntries[0] = EnableEntry{2, "Door", "", 1, 1, 0};
        g_EnableEntries[1] = EnableEntry{4, "Guard", "", 1, 1, 0};
        g_SignalEntryCount = 2;
        g_SignalEntries[0] = SignalEntry{2, 201, "Run 201", 1, 1};
        g_SignalEntries[1] = SignalEntry{4, 202, "Run 202", 1, 1};
    }
    void TearDown() override {
        g_EnableEntryCount = g_SignalEntryCount = 0;
        g_L201Text[0] = g_L202Text[0] = '\0';
        ResetInputActions();
        ResetInputFunctions();
        MachineJobTest::TearDown();
    }
    int Run(const std::string& lines) {
        SetQueueRunFlag(0);
        return RunLines(lines);
    }
    static std::string Active() {
        std::string active;
        for (int i = 0; i < 2; ++i) active += std::to_string(g_EnableEntries[i].active);
        active += '/';
        for (int i = 0; i < 2; ++i) active += std::to_string(g_SignalEntries[i].active);
        return active;
    }
};

TEST_F(InputFunctionCommandsTest, AnInputOfFunction201RunsTheTextTheJobGave) {
    ASSERT_EQ(Run("L201 X.NC\nL202 Y.NC G1 X1 F600\n"), 0);
    EXPECT_STREQ(g_L201Text, "X.NC");
    EXPECT_STREQ(g_L202Text, "Y.NC");
    EXPECT_EQ(EngineSteps(0), 1'000) << "the words after the text still run";
    ASSERT_EQ(Run("L201\n"), 0);
    EXPECT_STREQ(g_L201Text, "X.NC") << "no text keeps the one before";
    // Input 3 pressed: the monitor's action is to run L201's text.
    LockedStore(g_SharedMemory, shm::InputState, 2, 1);
    EXPECT_EQ(PollInputFunctions(), machine::kInputActionRunL201);
}

TEST_F(InputFunctionCommandsTest, OneInputOrAllAreSwitched) {
    struct Case {
        const char* line;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"L205 C3", "11/11", "01/01"},
        {"L205 C5", "11/11", "10/10"},
        {"L205", "11/11", "00/00"},
        {"L204 C3", "00/00", "10/10"},
        {"L204", "00/00", "11/11"},
        {"L205 C4", "11/11", "11/11"},  // an input nothing is wired to
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        for (int i = 0; i < 2; ++i) {
            g_EnableEntries[i].active = c.before[i] - '0';
            g_SignalEntries[i].active = c.before[3 + i] - '0';
        }
        ASSERT_EQ(Run(std::string(c.line) + "\n"), 0);
        EXPECT_EQ(Active(), c.after);
    }
}

// The engine's idle passes drop the request word while the command waits for the
// machine; what raised it is the controller's to forget.
TEST_F(InputFunctionCommandsTest, DisablingForgetsWhatRaisedARequest) {
    g_InputStopTrigger = 1;
    g_InputFunctionTrigger = 2;
    ASSERT_EQ(Run("L204 C3\n"), 0);
    EXPECT_EQ(g_InputStopTrigger, 1) << "enabling leaves a request alone";
    EXPECT_EQ(g_InputFunctionTrigger, 2);
    ASSERT_EQ(Run("L205 C3\n"), 0);
    EXPECT_EQ(g_InputStopTrigger, 0);
    EXPECT_EQ(g_InputFunctionTrigger, 0);
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::InputStopRequest), 0);
}

TEST_F(InputFunctionCommandsTest, InputsOutsideTheCountAreOutOfRange) {
    for (const char* line : {"L205 C0", "L204 C9", "L205 C-2", "L204 C0.5"}) {
        SCOPED_TRACE(line);
        ASSERT_EQ(Run(std::string(line) + "\n"), kErrorOutOfRange);
        EXPECT_EQ(Active(), "11/11");
    }
    ASSERT_EQ(Run("L205 C8.9\n"), 0) << "the last input, read as an integer";
}

TEST_F(InputFunctionCommandsTest, SimulateChangesNoSwitch) {
    ASSERT_EQ(SimulateLines("L205\n"), 0);
    EXPECT_EQ(Active(), "11/11");
}

}  // namespace
}  // namespace runnertest
