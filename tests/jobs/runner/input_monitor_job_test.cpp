// The input monitor's reading of the card's inputs: debounce, enable inputs marking axes
// for homing, signal inputs pausing and resuming a job, the jog and override inputs.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_motion.h"
#include "data/state/run_state.h"
#include "io_job_fixture.h"
#include "machine/input_actions.h"
#include "machine/input_functions.h"
#include "motion/display/display_queue.h"

namespace runnertest {
namespace {

// Feeds chosen line patterns to the simulated card and checks what the input monitor makes of
// them. Most tests work without a job: Poll puts the lines on the card and debounces them, and the
// test then calls a reader of the debounced states and checks its result or the globals it leaves.
// The pause test instead runs a job and drives the lines from the poll hook between its steps. The
// settings and homing marks changed here are globals, so SetUp saves or resets them and TearDown
// puts them back for the next test.
class InputMonitorJobTest : public IoJobTest {
protected:
    void SetUp() override {
        IoJobTest::SetUp();
        if (HasFatalFailure()) return;
        ResetInputFunctions();
        ResetInputActions();
        savedAdjust_ = g_HeightAdjust;
        savedOverride_ = {g_OverrideUpInput, g_OverrideDownInput};
        savedDelay_ = g_ContinueDelay;
        g_ContinueDelay = 0;
    }
    void TearDown() override {
        ResetInputFunctions();
        ResetInputActions();
        g_JogContinuous = 0;
        g_HeightAdjust = savedAdjust_;
        g_OverrideUpInput = savedOverride_[0];
        g_OverrideDownInput = savedOverride_[1];
        g_ContinueDelay = savedDelay_;
        // The enable input test leaves axes 0 and 2 marked, and a mark must not reach the next
        // test.
        std::fill(std::begin(g_HomingPending), std::end(g_HomingPending), 0);
        IoJobTest::TearDown();
    }
    // The card's input lines for one poll, debounced.
    void Poll(std::uint32_t lines) {
        SetInputs(lines);
        DebounceInputs();
    }
    // Inputs are numbered from 1 here, while the shared state array counts from 0.
    static int State(int input) { return LockedLoad(g_SharedMemory, shm::InputState, input - 1); }

    HeightAdjustSettings savedAdjust_{};
    std::array<int, 2> savedOverride_{};
    int savedDelay_ = 0;
};

struct DebounceCase {
    std::vector<int> polls;  // input 1's line, poll by poll
    bool activeLow;
    int state;
};

TEST_F(InputMonitorJobTest, AnInputChangesOnlyAfterItsDebounceLimitOfPollsInARow) {
    // With a limit of 3 the state turns on when the counter reaches 3 and off only when it is back
    // at 0. So 1, 1, 1, 0 leaves the counter at 2 and the state still on, and two more zeros are
    // needed to turn it off.
    const DebounceCase cases[] = {
        {{1, 1, 0}, false, 0},
        {{1, 1, 1}, false, 1},
        {{1, 1, 1, 0}, false, 1},
        {{1, 1, 1, 0, 0, 0}, false, 0},
        {{1, 0, 1, 0, 1, 1}, false, 0},  // the counter integrates: it stands at 2
        {{0, 0, 0}, true, 1},
        {{1, 1, 1}, true, 0},
    };
    for (const DebounceCase& c : cases) {
        // Each case starts from a reset image with one input and a limit of 3, in place of the
        // fixture's eight inputs with a limit of 1.
        ResetIoImage();
        Store(g_SharedMemory, shm::InputCount, std::uint8_t{1});
        Store(g_SharedMemory, shm::InputBit, 0, 1u);
        Store(g_SharedMemory, shm::DebounceLimit, 0, 3u);
        // A set bit in the idle pattern means the line rests high, so a low line counts as active:
        // three polls of 0 give state 1.
        Store(g_SharedMemory, shm::InputIdlePattern, 0, c.activeLow ? 1u : 0u);
        for (int level : c.polls) Poll(static_cast<std::uint32_t>(level));
        EXPECT_EQ(State(1), c.state) << "case " << &c - cases;
    }
    ResetIoImage();
    Store(g_SharedMemory, shm::InputCount, std::uint8_t{1});
    Store(g_SharedMemory, shm::InputBit, 0, 1u);
    Poll(0);
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::InputStateKnown, 0), 1) << "an inactive input is known at once";
}

TEST_F(InputMonitorJobTest, AnEnableInputOffWhileIdleMarksItsAxesForHoming) {
    // The check reports axis states through the display queue, so one must exist for the published
    // position to move.
    AllocDisplayQueue();
    ASSERT_NE(g_DisplayBuffer, nullptr);
    // The entry watches input index 0, which is line bit 0, and its axis letters X and Z stand for
    // homing marks 0 and 2. Y is left out so that mark 1 can show that only the named axes are
    // touched.
    ASSERT_EQ(AddEnableEntry(0, "Door", "XZ", 1, 1, 0), 0);
    Poll(0b1);
    EXPECT_EQ(CheckInputActions(0, 0), 0);
    EXPECT_EQ(g_HomingPending[0], 0);
    // Taken after the first check, so whatever that check published does not count as a change
    // below.
    const auto shown = Load(g_SharedMemory, shm::DisplayPosition);
    Poll(0b0);
    EXPECT_EQ(CheckInputActions(0, 0), 0);
    const auto shownMarked = Load(g_SharedMemory, shm::DisplayPosition);
    EXPECT_NE(shownMarked, shown) << "the axis states are shown again";
    // The input is still off but the axes are already marked, so this repeat must publish nothing.
    EXPECT_EQ(CheckInputActions(0, 0), 0);
    EXPECT_EQ(Load(g_SharedMemory, shm::DisplayPosition), shownMarked) << "nothing new to show";
    EXPECT_EQ(g_HomingPending[0], 1);
    EXPECT_EQ(g_HomingPending[1], 0);
    EXPECT_EQ(g_HomingPending[2], 1);
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::InputStopRequest), 0) << "idle: no stop is asked";
    FreeDisplayQueue();
}

TEST_F(InputMonitorJobTest, APauseOrResumeInputPausesOnceAndResumesWhenPressedAgain) {
    // Index 1 counts from 0, so line bit 0b10 presses this input.
    ASSERT_EQ(AddSignalEntry(1, 101, "Hold", 1, 1), 0);
    std::vector<int> actions;
    std::uint32_t lines = 0;
    int pausedPolls = 0;
    // The hook runs before the debounce in each monitor poll. Lines set at its end are therefore
    // debounced right after it, and PollInputFunctions sees them at the next poll.
    pollHook_ = [&] {
        const int action = PollInputFunctions();
        if (action != 0) actions.push_back(action);
        if (action == machine::kInputActionPause) RequestPause();
        if (action == machine::kInputActionResume) ResumeFromPause();
        // Pressed about a third of the way through the 3000-step move, and kept pressed until the
        // pause action has been seen.
        if (actions.empty() && EngineSteps(0) > 1000) lines = 0b10;
        if (actions.size() == 1 && IsPaused()) {
            ++pausedPolls;
            // Holding the input through 20 paused polls must not give a second action. The release
            // at 20 and the new press at 25 then give the resume, after which two actions are
            // recorded and this block no longer runs.
            if (pausedPolls == 20) lines = 0;
            if (pausedPolls == 25) lines = 0b10;
        }
        SetInputs(lines);
    };
    EXPECT_EQ(RunMonitored("G1 X3 F600\n"), 0);
    EXPECT_EQ(actions, (std::vector<int>{machine::kInputActionPause, machine::kInputActionResume}));
    // Three units at 1000 steps each: the pause neither loses nor repeats a step.
    EXPECT_EQ(EngineSteps(0), 3000);
}

TEST_F(InputMonitorJobTest, AHeldPauseAndHoldInputKeepsItsFlagUntilReleased) {
    ASSERT_EQ(AddSignalEntry(0, 102, "Pause", 1, 1), 0);
    ASSERT_EQ(AddSignalEntry(2, 104, "Hold", 1, 1), 0);
    Poll(0b100);
    EXPECT_EQ(PollInputFunctions(), 0) << "idle: no action";
    EXPECT_EQ(g_CurrentInputFunction, 104);
    EXPECT_TRUE(AnyPauseFunctionHeld());
    Poll(0b101);
    PollInputFunctions();
    EXPECT_EQ(g_CurrentInputFunction, 104) << "the held input stays current";
    // The first input is let go while the other stays down. The held flag falls at once, but the
    // current function must not pass to 102, whose press came while 104 was current.
    Poll(0b001);
    PollInputFunctions();
    EXPECT_FALSE(AnyPauseFunctionHeld());
    EXPECT_EQ(g_CurrentInputFunction, 104) << "another acts only once every input was released";
    Poll(0);
    PollInputFunctions();
    EXPECT_EQ(g_CurrentInputFunction, 0);
    // With both inputs released in between, the same line now counts as a new press and 102
    // becomes current.
    Poll(0b001);
    PollInputFunctions();
    EXPECT_EQ(g_CurrentInputFunction, 102);
    EXPECT_EQ(g_InputFunctionEdge, 2);
}

// Expected readings are 1 for up, 0 for down and -1 for no direction, so 0 does not mean idle.
struct DirectionCase {
    int first;   // 0-based input of plus (up), -1 none
    int second;  // minus (down)
    std::uint32_t lines;
    bool continuousJog;
    int jog;
    int override;
};

TEST_F(InputMonitorJobTest, JogAndOverrideInputsReadAsADirection) {
    // Both lines on cancel out to -1, just like both off. In the last case continuous jog silences
    // the jog reading, while the override reading of the same lines stays 1.
    const DirectionCase cases[] = {
        {0, 1, 0b01, false, 1, 1},  {0, 1, 0b10, false, 0, 0},  {0, 1, 0b11, false, -1, -1},
        {0, 1, 0b00, false, -1, -1}, {0, -1, 0b01, false, 1, 1}, {0, -1, 0b00, false, -1, -1},
        {-1, 1, 0b10, false, 0, 0}, {-1, -1, 0b11, false, -1, -1}, {0, 1, 0b01, true, -1, 1},
    };
    for (const DirectionCase& c : cases) {
        // Both readers get the same pair of inputs, so one line pattern checks them together.
        g_HeightAdjust.upInput = g_OverrideUpInput = c.first;
        g_HeightAdjust.downInput = g_OverrideDownInput = c.second;
        g_JogContinuous = c.continuousJog ? 1 : 0;
        Poll(c.lines);
        EXPECT_EQ(ReadJogDirectionInputs(), c.jog) << "case " << &c - cases;
        EXPECT_EQ(ReadOverrideInputs(), c.override) << "case " << &c - cases;
    }
}

TEST_F(InputMonitorJobTest, TheAxisSelectInputReportsEachChangeOnce) {
    // Index 3 counts from 0, so the input sits on line bit 0b1000.
    g_HeightAdjust.selectInput = 3;
    Poll(0);
    EXPECT_EQ(PollJogAxisSelectInput(), 1);  // inactive reads as 1, from 0
    EXPECT_EQ(PollJogAxisSelectInput(), 0);
    Poll(0b1000);
    EXPECT_EQ(PollJogAxisSelectInput(), 1);
    EXPECT_EQ(g_JogSelectState, 0);
    // The release that follows would be a change from 0 to 1, but continuous jog makes the poll
    // return -1 instead of reporting it.
    g_JogContinuous = 1;
    Poll(0);
    EXPECT_EQ(PollJogAxisSelectInput(), -1);
    // Continuous jog is turned off again so that the -1 below can come only from having no select
    // input.
    g_JogContinuous = 0;
    g_HeightAdjust.selectInput = -1;
    EXPECT_EQ(PollJogAxisSelectInput(), -1);
}

}  // namespace
}  // namespace runnertest
