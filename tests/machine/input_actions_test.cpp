// CheckInputActions on a bare shared block: the request each kind of stop condition
// raises, when jogging or a pause holds it back, the axes a tripped condition marks for
// homing, and the stopping input functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "data/settings/settings.h"
#include "data/settings/settings_runtime.h"
#include "machine/input_actions.h"
#include "data/state/job_mode.h"
#include "jobs/job_thread.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "tests/data/shared/block_buffer.h"

namespace {

// Checks how a tripped input turns into a stop request, on a shared block the fixture owns. A test
// registers an entry for one input, sets that input's known flag and state in the block, and calls
// CheckInputActions, which answers with the request and leaves it in the block. Jog and preview
// flags are process-wide globals that change the answer, so the fixture puts them back after each
// test.
constexpr int kInput = 4;

class InputActionsTest : public ::testing::Test {
protected:
    // The axis count and the letters, padded to eight places, must be in place before an entry
    // names axes, because a letter's position in XYZ is the index of its homing mark.
    void SetUp() override {
        g_SharedMemory = block_->Block();
        Store(g_SharedMemory, shm::AxisCount, 3);
        std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%-8s", "XYZ");
        ClearInputEntries();
        ResetInputActions();
        for (int& pending : g_HomingPending) pending = 0;
    }
    // The entries and flags outlive the fixture, so they are cleared here, and the block pointer
    // is dropped before the block itself is freed.
    void TearDown() override {
        ClearInputEntries();
        ResetInputActions();
        for (int& pending : g_HomingPending) pending = 0;
        g_JogInProgress = 0;
        g_JogContinuous = 0;
        g_PreviewMode = 0;
        g_SharedMemory = nullptr;
    }

    // A state counts only while the known flag is set, so the two are set together.
    static void SetInput(int input, int known, int state) {
        LockedStore(g_SharedMemory, shm::InputStateKnown, input, known);
        LockedStore(g_SharedMemory, shm::InputState, input, state);
    }
    static int Request() { return LockedLoad(g_SharedMemory, shm::InputStopRequest); }

    std::unique_ptr<BlockBuffer> block_ = MakeBlockBuffer();
};

struct KindCase {
    const char* name;
    int kind;
    int known;
    int state;
    int jogging;     // g_JogInProgress
    int jogActive;   // a continuous jog runs
    int request;
};

TEST_F(InputActionsTest, EachKindOfTrippedConditionRaisesItsRequest) {
    // Kinds 1, 2 and 3 raise the request of the same number, and kind 4 raises 2. A continuous jog
    // holds back kind 3, while kind 4 looks at the jog-in-progress flag. These conditions trip
    // when the input is off.
    const KindCase cases[] = {
        {"stop now", 1, 1, 0, 0, 0, 1},
        {"stop at the next point", 2, 1, 0, 0, 0, 2},
        {"pause", 3, 1, 0, 0, 0, 3},
        {"pause held back by a continuous jog", 3, 1, 0, 0, 1, 0},
        {"stop unless jogging", 4, 1, 0, 0, 0, 2},
        {"stop unless jogging, while jogging", 4, 1, 0, 1, 0, 0},
        {"input on: nothing", 1, 1, 1, 0, 0, 0},
        {"state not known yet: nothing", 1, 0, 0, 0, 0, 0},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearInputEntries();
        ResetInputActions();
        // A request already raised is answered as it stands, so one left by the previous case
        // would decide this one.
        LockedStore(g_SharedMemory, shm::InputStopRequest, 0);
        ASSERT_EQ(AddEnableEntry(kInput, "Guard", "", c.kind, 1, 0), 0);
        SetInput(kInput, c.known, c.state);
        g_JogInProgress = c.jogging;
        g_JogContinuous = c.jogActive;
        EXPECT_EQ(CheckInputActions(1, 1), c.request);
        EXPECT_EQ(Request(), c.request);
        EXPECT_EQ(InputActionName(), c.request != 0 ? "Guard" : "");
    }
}

TEST_F(InputActionsTest, WithoutActOnlyTheNamedAxesAreMarkedForHoming) {
    // Kind 1 would raise a stop if the second argument were 1; with 0 the check still marks X and
    // Z, indexes 0 and 2, and leaves Y alone.
    ASSERT_EQ(AddEnableEntry(kInput, "Drive fault", "XZ", 1, 1, 0), 0);
    SetInput(kInput, 1, 0);
    EXPECT_EQ(CheckInputActions(0, 0), 0);
    EXPECT_EQ(Request(), 0);
    EXPECT_EQ(g_HomingPending[0], 1);
    EXPECT_EQ(g_HomingPending[1], 0);
    EXPECT_EQ(g_HomingPending[2], 1);
}

TEST_F(InputActionsTest, StoppingInputFunctionsAndWhatIsNeverChecked) {
    // Unlike the enable conditions above, this entry trips when its input is on.
    ASSERT_EQ(AddSignalEntry(kInput, 104, "Hold", 1, 1), 0);
    SetInput(kInput, 1, 1);
    g_JogInProgress = 1;
    EXPECT_EQ(CheckInputActions(1, 1), 0) << "a held pause does not refuse a jog";
    g_JogInProgress = 0;
    EXPECT_EQ(CheckInputActions(0, 1), 0) << "nor a running job";
    EXPECT_EQ(CheckInputActions(1, 1), 1) << "but a start";
    EXPECT_EQ(InputActionName(), "Hold");
    // A request already raised is answered as it stands; previews never check.
    EXPECT_EQ(CheckInputActions(0, 1), 1);
    g_PreviewMode = 3;
    EXPECT_EQ(CheckInputActions(1, 1), 0);
    // The preview call leaves no request behind, although the start above had raised 1.
    EXPECT_EQ(Request(), 0);
}

}  // namespace
