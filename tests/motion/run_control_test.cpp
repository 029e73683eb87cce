// Run control on the shared block: the controller's transitions of the run state, the stop
// request rule, the run status, and the continue delay on a virtual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "data/settings/settings_motion.h"
#include "motion/run_control.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "tests/data/shared/block_buffer.h"

namespace {

using std::chrono::milliseconds;

// Drives run control against a block buffer that no engine touches, so the run state changes only
// when the tested code or the test itself writes it. The services are replaced by counters for the
// pause outputs and by a wait that returns at once after moving a virtual clock. A pause goes from
// 0 to 1, an engine would bring it to 10, IsPaused turns 10 into 11 and applies the outputs, and
// ResumeFromPause turns 11 into 3 after restoring them. Tests set the engine's part of that path
// by hand.
class RunControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMotionState();
        g_SharedMemory = buffer_->Block();
        // The delay is a global setting, so it is saved here and put back in TearDown; otherwise
        // one test's delay would leak into the next.
        savedDelay_ = g_ContinueDelay;
        g_ContinueDelay = 0;
        services_.applyPauseOutputs = [this] { ++applied_; };
        services_.restorePauseOutputs = [this] { ++restored_; };
        services_.waitContinueDelay = [this](milliseconds delay) {
            waited_.push_back(delay);
            virtualNow_ += delay;
            // Runs after the clock has moved but before the resume goes on, which lets a test look
            // at or change the state in the middle of the delay. The check is needed because
            // calling an empty std::function throws.
            if (duringWait_) duringWait_();
        };
    }
    void TearDown() override {
        g_ContinueDelay = savedDelay_;
        ResetMotionState();
    }

    // Goes through the buffer, not the global pointer, so it doesn't depend on what g_SharedMemory
    // holds.
    void SetRunState(int state) { Store(buffer_->bytes, shm::RunState, state); }
    int RunState() { return Load(buffer_->bytes, shm::RunState); }

    std::unique_ptr<BlockBuffer> buffer_ = MakeBlockBuffer();
    RunControlServices services_;
    int applied_ = 0;
    int restored_ = 0;
    std::vector<milliseconds> waited_;
    milliseconds virtualNow_{0};
    std::function<void()> duringWait_;
    int savedDelay_ = 0;
};

// Each controller transition happens only from the state it names.
TEST_F(RunControlTest, TransitionsOnlyFromTheStateTheyName) {
    // Each call is wrapped to take the services and return a bool. The resume rows return a fixed
    // true, so for them only the state and the two counters say anything.
    struct Case {
        const char* name;
        std::function<bool(RunControlServices&)> call;
        int before;
        bool result;
        int after;
        int applied;
        int restored;
    };
    // A resume from 10 does nothing: IsPaused must first have seen the pause and moved it to 11.
    // That also keeps outputs from being restored before they were saved.
    const Case cases[] = {
        {"pause", [](auto&) { return RequestPause(); }, 0, true, 1, 0, 0},
        {"pause during a reduced-speed stop", [](auto&) { return RequestPause(); }, 7, false, 7, 0, 0},
        {"pause while pausing", [](auto&) { return RequestPause(); }, 2, false, 2, 0, 0},
        {"pause during an input wait", [](auto&) { return RequestPause(); }, 14, false, 14, 0, 0},
        {"decel stop", [](auto&) { return RequestDecelStop(); }, 0, true, 7, 0, 0},
        {"decel stop while paused", [](auto&) { return RequestDecelStop(); }, 11, false, 11, 0, 0},
        {"paused: outputs saved", [](auto& s) { return IsPaused(s); }, 10, true, 11, 1, 0},
        {"paused already saved", [](auto& s) { return IsPaused(s); }, 11, true, 11, 0, 0},
        {"operator wait counts as paused", [](auto& s) { return IsPaused(s); }, 12, true, 12, 0, 0},
        {"input wait counts as paused", [](auto& s) { return IsPaused(s); }, 14, true, 14, 0, 0},
        {"still ramping down", [](auto& s) { return IsPaused(s); }, 2, false, 2, 0, 0},
        {"resume", [](auto& s) { ResumeFromPause(s); return true; }, 11, true, 3, 0, 1},
        {"resume before the pause was seen", [](auto& s) { ResumeFromPause(s); return true; }, 10, true, 10, 0, 0},
        {"resume while running", [](auto& s) { ResumeFromPause(s); return true; }, 0, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRunState(c.before);
        // The services count across all the cases, so the counters start again for each one.
        applied_ = restored_ = 0;
        EXPECT_EQ(c.call(services_), c.result);
        EXPECT_EQ(RunState(), c.after);
        EXPECT_EQ(applied_, c.applied);
        EXPECT_EQ(restored_, c.restored);
    }
}

TEST_F(RunControlTest, PauseOutputsApplyOnceHoweverOftenThePauseIsPolled) {
    // The first poll finds 10, applies the outputs and writes 11; the second finds 11 and only
    // reports the pause.
    SetRunState(10);
    EXPECT_TRUE(IsPaused(services_));
    EXPECT_TRUE(IsPaused(services_));
    EXPECT_EQ(applied_, 1);
    EXPECT_EQ(RunState(), 11);
}

// The resume request reaches the engine only after the whole delay has passed.
TEST_F(RunControlTest, TheContinueDelayPassesBeforeMotionResumes) {
    g_ContinueDelay = 500;
    SetRunState(11);
    // Must be set before the resume, which waits inside the call. A state of 3 seen here would
    // mean that the engine could start moving too early.
    duringWait_ = [this] { EXPECT_EQ(RunState(), 11) << "resumed inside the delay"; };
    ResumeFromPause(services_);
    // Stops the test when there was no wait, since the next line reads the first entry.
    ASSERT_EQ(waited_.size(), 1u);
    EXPECT_EQ(waited_[0], milliseconds(500));
    EXPECT_GE(virtualNow_, milliseconds(500));
    EXPECT_EQ(RunState(), 3);
    EXPECT_EQ(restored_, 1);
}

TEST_F(RunControlTest, NoDelayWaitsNothing) {
    SetRunState(11);
    ResumeFromPause(services_);
    // With the delay at 0 from SetUp the wait service isn't called at all, not even with a zero
    // delay.
    EXPECT_TRUE(waited_.empty());
    EXPECT_EQ(RunState(), 3);
}

// An operator stop taken while the resume waited its delay ended the pause: the resume
// must not start the stopped run again.
TEST_F(RunControlTest, AResumeDoesNotOverwriteAStopTakenDuringItsDelay) {
    g_ContinueDelay = 2000;
    SetRunState(11);
    // Changes the state from 11 to 0 in mid-delay. A resume that trusted the state it read before
    // the wait would write 3 over it.
    duringWait_ = [this] { SetRunState(0); };
    ResumeFromPause(services_);
    EXPECT_EQ(RunState(), 0);
}

TEST_F(RunControlTest, TheStandardDelayEndsWhenTheProgramCloses) {
    // Cleared before the call, because the standard wait blocks this thread in real time and
    // nothing else here could end it early.
    g_AppRunning = 0;
    StandardRunControl().waitContinueDelay(std::chrono::minutes(1));
    SUCCEED();
}

TEST_F(RunControlTest, AStopIsWrittenOnlyAboveTheCodeBeingHandled) {
    struct Case {
        int active;
        int code;
        int request;
    };
    // A code is written only when it is above the active one: 2 over 1 passes, 1 over 1 does not.
    // 0, 6 and -1 are refused even with no code active.
    const Case cases[] = {
        {0, 1, 1}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {1, 2, 2}, {2, 5, 5},
        {0, 0, 0}, {0, 6, 0}, {0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "active " << c.active << " code " << c.code);
        // Zeroed each time, so that 0 afterwards means that nothing was written.
        Store(buffer_->bytes, shm::StopRequest, 0);
        Store(buffer_->bytes, shm::StopCodeActive, c.active);
        // A run in the ring: between runs a stop is held for its run instead.
        Store(buffer_->bytes, shm::QueueRunFlag, 1);
        RequestStop(c.code);
        EXPECT_EQ(Load(buffer_->bytes, shm::StopRequest), c.request);
    }
}

TEST_F(RunControlTest, ClearRunStateAlwaysWritesTheClearCode) {
    // With 5 active, RequestStop would drop a 3. ClearRunState skips that rule and also replaces
    // the 4 still pending.
    Store(buffer_->bytes, shm::StopCodeActive, 5);
    Store(buffer_->bytes, shm::StopRequest, 4);
    ClearRunState();
    EXPECT_EQ(Load(buffer_->bytes, shm::StopRequest), 3);
}

TEST_F(RunControlTest, RunStatusByRunFlagAndRunState) {
    struct Case {
        int flag;
        int state;
        int status;
        bool dwell;
        bool input;
    };
    // A run flag of 0 gives status 0 whatever the state, and -1 counts as running just as 1 does.
    // The two wait queries look at the state on their own: state 14 is an input wait even with the
    // flag at 0. With a run on, 14 has no status of its own and gives -1, although IsPaused counts
    // it as paused.
    const Case cases[] = {
        {0, 0, 0, false, false},  {0, 14, 0, false, true}, {1, 0, 1, false, false},
        {-1, 0, 1, false, false}, {1, 1, 2, false, false}, {1, 2, 2, false, false},
        {1, 10, 2, false, false}, {1, 11, 3, false, false}, {1, 3, 4, false, false},
        {1, 4, 4, false, false},  {1, 12, 5, true, false}, {1, 14, -1, false, true},
        {1, 5, -1, false, false}, {1, 6, -1, false, false}, {1, 7, -1, false, false},
        {1, 8, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flag " << c.flag << " state " << c.state);
        Store(buffer_->bytes, shm::QueueRunFlag, c.flag);
        SetRunState(c.state);
        EXPECT_EQ(GetRunStatus(), c.status);
        EXPECT_EQ(IsDwellWaiting(), c.dwell);
        EXPECT_EQ(IsInputWaiting(), c.input);
    }
}

TEST_F(RunControlTest, WithoutASharedBlockNothingIsRequested) {
    // Only the global pointer is cleared; the fixture still owns the buffer. The requests must
    // then return without touching a block, the queries answer false or 0, and no output service
    // may be called.
    g_SharedMemory = nullptr;
    EXPECT_FALSE(RequestPause());
    EXPECT_FALSE(RequestDecelStop());
    EXPECT_FALSE(IsPaused(services_));
    ResumeFromPause(services_);
    RequestStop(1);
    ClearRunState();
    EXPECT_EQ(GetRunStatus(), 0);
    EXPECT_EQ(applied_ + restored_, 0);
}

}  // namespace
