// L60 and L61 in jobs: virtual inputs set and cleared once the machine reaches the line,
// seen by M17.3 on the next line; a Simulate pass changes only its own copy.
#include <gtest/gtest.h>

#include <string>

#include "data/settings/settings_runtime.h"
#include "interp/state.h"
#include "machine/input_wait_commands.h"
#include "machine_job_fixture.h"
#include "jobs/job_runner.h"
#include "motion/levels/sub_files.h"

namespace runnertest {
namespace {

// Runs L60 and L61 lines and checks the two words that hold the virtual inputs. Input n is bit n-1
// of the first word for 1 to 32, and bit n-33 of the second for 33 to 64. The words are global and
// outlast a job, so they are cleared before and after a test, and one job can rely on an input set
// by the job before it.
class VirtualInputCommandsTest : public MachineJobTest {
protected:
    void SetUp() override {
        MachineJobTest::SetUp();
        SetWords(0, 0);
    }
    void TearDown() override {
        g_PreviewMode = 0;
        SetWords(0, 0);
        MachineJobTest::TearDown();
    }
    static void SetWords(int a, int b) {
        g_VirtualInputs[0] = a;
        g_VirtualInputs[1] = b;
    }
    // Resets the queue run flag before each job, so that later jobs in a test start as the first
    // did.
    int Run(const std::string& lines) {
        SetQueueRunFlag(0);
        return RunLines(lines);
    }
};

// C3 is bit 2, worth 4, and C40 is bit 7 of the second word, worth 128. Clearing input 3 from 5
// leaves 1. Numbers outside 1 to 64 are passed over without an error, and C40.7 counts as 40.
TEST_F(VirtualInputCommandsTest, TheListedInputsChangeAndNoOther) {
    struct Case {
        const char* line;
        int a0, b0;  // before
        int a, b;    // after
    };
    const Case cases[] = {
        {"L61 C3 C40", 0, 0, 4, 128},
        {"L61 C1 C32 C33 C64", 0, 0, static_cast<int>(0x80000001u), static_cast<int>(0x80000001u)},
        {"L60 C3", 5, 128, 1, 128},
        {"L60 C40", 5, 128, 5, 0},
        {"L61 C65 C0", 5, 128, 5, 128},
        {"L61 C{(1+2)} C{(20*2)}", 0, 0, 4, 128},
        {"L61  C 3   C40.7", 0, 0, 4, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetWords(c.a0, c.b0);
        ASSERT_EQ(Run(std::string(c.line) + "\n"), 0);
        EXPECT_EQ(g_VirtualInputs[0], c.a);
        EXPECT_EQ(g_VirtualInputs[1], c.b);
    }
}

TEST_F(VirtualInputCommandsTest, TheNextLineSeesTheInput) {
    ASSERT_EQ(Run("L61 C3\nM17.3 C3\nG1 X2 F600\n"), 0);
    EXPECT_EQ(EngineSteps(0), 2'000) << "M17.3 C3 let the next line run";
    // Had the last line run, X would stand at 3000.
    ASSERT_EQ(Run("L60 C3\nM17.3 C3\nG1 X3\n"), 0);
    EXPECT_EQ(EngineSteps(0), 2'000) << "with input 3 off, M17.3 C3 skipped the next line";
}

TEST_F(VirtualInputCommandsTest, SimulateChangesOnlyThePreviewCopy) {
    SetWords(1, 0);
    // Zeroed so that the result shows the copying: live 1 plus 4 for input 3 gives 5, while a
    // stale copy would give 4.
    g_PreviewVirtualInputs[0] = g_PreviewVirtualInputs[1] = 0;
    ASSERT_EQ(SimulateLines("L61 C3 C40\n"), 0);
    EXPECT_EQ(g_PreviewVirtualInputs[0], 5) << "the copy starts from the live inputs";
    EXPECT_EQ(g_PreviewVirtualInputs[1], 128);
    EXPECT_EQ(g_VirtualInputs[0], 1);
    EXPECT_EQ(g_VirtualInputs[1], 0);
}

}  // namespace
}  // namespace runnertest
