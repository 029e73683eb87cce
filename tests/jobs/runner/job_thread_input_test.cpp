// Inputs that stop the machine: an enable input that is off or a start interlock that is
// on refuses the job before anything is queued; an enable input that goes off mid-job
// stops it and is named in the abort.
#include <cstdio>
#include <string>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_commands.h"
#include "data/settings/settings_runtime.h"
#include "job_thread_fixture.h"
#include "machine/input_actions.h"
#include "motion/display/display_replay.h"
#include "jobs/job_thread.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "motion/display/view_messages.h"

namespace runnertest {
namespace {

constexpr int kDoorInput = 2;
constexpr int kInterlockInput = 5;

class JobInputTest : public JobThreadMachineTest {
protected:
    void SetUp() override {
        JobThreadMachineTest::SetUp();
        if (HasFatalFailure()) return;
        ClearInputEntries();
        Store(g_SharedMemory, shm::InputCount, std::uint8_t{8});
        // The input monitor has seen both inputs: the door closed (its enable on), the
        // interlock released.
        SetInput(kDoorInput, 1);
        SetInput(kInterlockInput, 0);
        WriteFile("MAIN.TAP", "G1 X0.5 F600\nG1 X50\nG1 X0\n");
    }

    // The debounced state the input monitor leaves.
    static void SetInput(int input, int state) {
        LockedStore(g_SharedMemory, shm::InputStateKnown, input, 1);
        LockedStore(g_SharedMemory, shm::InputState, input, state);
    }

    void SetAbortCommand(const char* text) { std::snprintf(g_CmdAbortText, sizeof g_CmdAbortText, "%s", text); }
};

struct RefusalCase {
    const char* name;
    int doorKind;      // stop condition kind of the door input, 0 none
    int doorActive;    // the entry's active flag
    int doorState;     // the door input's debounced state
    int interlockOn;   // the start interlock input held on
    const char* cmdAbort;
    int followUpJob;
    const char* refusedBy;  // the name reported, null when the job runs
    long followUp;
};

TEST_P(JobInputTest, AnInputThatStopsTheMachineRefusesTheStart) {
    const RefusalCase cases[] = {
        {"door open stops now", 1, 1, 0, 0, "ABT.TAP", 0, "Door Open", 2},
        {"door open stops at the next point", 2, 1, 0, 0, "", 0, "Door Open", 0},
        {"door closed", 1, 1, 1, 0, "ABT.TAP", 0, nullptr, 0},
        {"entry switched off", 1, 0, 0, 0, "ABT.TAP", 0, nullptr, 0},
        {"start interlock on", 0, 1, 1, 1, "ABT.TAP", 0, "Interlock", 2},
        {"a follow-up job is never refused", 1, 1, 0, 0, "ABT.TAP", 1, nullptr, 0},
    };
    size_t ends = 0;
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearInputEntries();
        if (c.doorKind != 0) {
            ASSERT_EQ(AddEnableEntry(kDoorInput, "Door Open", "", c.doorKind, c.doorActive, 0), 0);
        }
        ASSERT_EQ(AddSignalEntry(kInterlockInput, 100, "Interlock", 1, 1), 0);
        SetInput(kDoorInput, c.doorState);
        SetInput(kInterlockInput, c.interlockOn);
        SetAbortCommand(c.cmdAbort);
        g_FollowUpJob = c.followUpJob;
        const size_t postsBefore = view_.Messages().size();
        const int pulsesBefore = card_->State().lines[0].pulses;
        ASSERT_TRUE(RunOnThread("MAIN.TAP", ++ends));
        EXPECT_EQ(FollowUps().back(), c.followUp);
        const std::vector<std::string> lines = DrainLines();
        if (c.refusedBy != nullptr) {
            EXPECT_EQ(lines, std::vector<std::string>{Reported(527, c.refusedBy)});
            EXPECT_EQ(g_JobAbortFlag, 1);
            EXPECT_EQ(view_.Messages().size(), postsBefore + 1) << "no command-line lock, only the end";
            EXPECT_EQ(card_->State().lines[0].pulses, pulsesBefore) << "nothing moved";
        } else {
            EXPECT_EQ(g_JobAbortFlag, 0);
            EXPECT_EQ(lines.size(), 4u) << "the start and the three lines";
        }
        EXPECT_EQ(g_JobThreadAlive, 0);
    }
}

TEST_P(JobInputTest, DoorOpenedMidJobStopsItAndIsNamed) {
    ASSERT_EQ(AddEnableEntry(kDoorInput, "Door Open", "", 1, 1, 0), 0);
    SetAbortCommand("ABT.TAP");
    // The input monitor sees the door open while the second line runs.
    atPause_ = [] {
        if (g_ShownLine.load() < 2) return false;
        SetInput(kDoorInput, 0);
        CheckInputActions(0, 1);
        return true;
    };
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(FollowUps(), (std::vector<long>{view::kFollowUpCmdAbort}));
    EXPECT_EQ(g_JobAbortFlag, 1);
    const std::vector<std::string> lines = DrainLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{Reported(527, "Door Open"), Reported(537, "2")}));
}

INSTANTIATE_TEST_SUITE_P(Machines, JobInputTest, ::testing::Values(Machine::kCard, Machine::kDemo), MachineName);

}  // namespace
}  // namespace runnertest
