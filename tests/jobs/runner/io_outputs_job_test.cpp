// Outputs at start-up, in a pause and switched at once, in jobs on the engine and the
// simulated card: what the card's output lines show.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_motion.h"
#include "io_job_fixture.h"
#include "machine/io_outputs.h"
#include "machine/pause_outputs.h"
#include "motion/motion_queue.h"
#include "motion/output_switch.h"

namespace runnertest {
namespace {

constexpr std::uint32_t kBit0 = 1u << 0;
constexpr std::uint32_t kBit1 = 1u << 1;
constexpr std::uint32_t kBit2 = 1u << 2;
constexpr std::uint32_t kBit3 = 1u << 3;
constexpr std::uint32_t kBit4 = 1u << 4;
constexpr std::uint32_t kBit5 = 1u << 5;

class IoOutputsJobTest : public IoJobTest {
protected:
    void SetUp() override {
        IoJobTest::SetUp();
        if (HasFatalFailure()) return;
        savedDelay_ = g_ContinueDelay;
        g_ContinueDelay = 0;
        InstallIoImageHandlers();
    }
    void TearDown() override {
        SetPauseOutputHandlers({}, {});
        SetOutputSwitch(nullptr, nullptr);
        g_AnyAxisBrake = 0;
        g_AxisHasBrake[0] = 0;
        g_AxisBrakeOutput[0] = 0;
        g_AxisBrakeEngaged[0] = 0;
        g_AxisBrakeDelay[0] = 0.0f;
        g_ContinueDelay = savedDelay_;
        IoJobTest::TearDown();
    }
    static void Set(int output, auto field, auto value) { Store(g_SharedMemory, field, output - 1, value); }
    // The engine puts the output word on the card with the ticks it sends: a short move
    // with no output of its own, then the lines.
    std::uint32_t LinesAfterAMove() {
        moveY_ += 0.01f;
        EXPECT_EQ(RunMonitored("G1 Y" + std::to_string(moveY_) + " F600\n"), 0);
        return Port4Lines();
    }

    int savedDelay_ = 0;
    float moveY_ = 0.0f;
};

TEST_F(IoOutputsJobTest, StartUpStatesStandOnTheLinesAfterTheOutputsAreSetUp) {
    Set(1, shm::StartupState, 1);
    Set(2, shm::StartupState, 0);
    Set(4, shm::OutputActiveLow, kBit3);
    Set(4, shm::StartupState, 1);
    Set(5, shm::OutputActiveLow, kBit4);
    Set(5, shm::StartupState, 0);
    InitOutputMasks();
    const std::uint32_t lines = LinesAfterAMove();
    EXPECT_EQ(lines & kBit0, kBit0);
    EXPECT_EQ(lines & kBit1, 0u);
    EXPECT_EQ(lines & kBit2, 0u);  // no start-up state: left as the card had it
    EXPECT_EQ(lines & kBit3, 0u);  // active low and on
    EXPECT_EQ(lines & kBit4, kBit4);
    EXPECT_EQ(ReadOutput(4), 1);
    EXPECT_EQ(ReadOutput(5), 0);
    EXPECT_EQ(ReadOutput(200), 0);
}

TEST_F(IoOutputsJobTest, AMotionOutputIsHeldInactiveWhileTheMachineIdles) {
    Set(6, shm::OutputKind, std::uint8_t{2});
    Set(7, shm::OutputKind, std::uint8_t{3});
    // Output 8 shares output 6's line: the two must not cancel each other's mask bit.
    ConfigureOutput(8, kOutputPort, 5);
    Set(8, shm::OutputKind, std::uint8_t{2});
    Store(g_SharedMemory, shm::PulseOutputsPresent, std::uint8_t{1});  // as the settings set it
    InitOutputMasks();
    EXPECT_EQ(static_cast<std::uint32_t>(Load(g_SharedMemory, shm::IdleAndMask)) & kBit5, 0u);
    EXPECT_EQ(static_cast<std::uint32_t>(Load(g_SharedMemory, shm::RunOrMask)) & 0xFF, 1u << 6);
    bool onWhileMoving = false;
    pollHook_ = [&] {
        const bool on = (Port4Lines() & kBit5) != 0;
        if (EngineSteps(0) > 200 && EngineSteps(0) < 800 && on) onWhileMoving = true;
    };
    EXPECT_EQ(RunMonitored("M13 C6\nG1 X1 F600\n"), 0);
    EXPECT_TRUE(onWhileMoving);
    EXPECT_EQ(ReadOutput(6), 1);
    EXPECT_EQ(Port4Lines() & kBit5, 0u) << "idle: held off";
}

TEST_F(IoOutputsJobTest, AMotionOutputIsOffWhileADwellHoldsTheMachine) {
    Set(6, shm::OutputKind, std::uint8_t{2});
    Store(g_SharedMemory, shm::PulseOutputsPresent, std::uint8_t{1});
    InitOutputMasks();
    // The card's lines trail the engine by its FIFO: the dwell must show the output off
    // once the move's last ticks have played.
    bool offInDwell = false;
    bool onInMove = false;
    pollHook_ = [&] {
        const void* r = MotionRecordAt(Load(g_SharedMemory, shm::ConsumerIndex));
        if (Load(r, rec::State) != kRecordRunning) return;
        const bool on = (Port4Lines() & kBit5) != 0;
        if (Load(r, rec::Kind) == kRecordDwell && !on) offInDwell = true;
        if (Load(r, rec::Kind) == kRecordMove && on) onInMove = true;
    };
    EXPECT_EQ(RunMonitored("M13 C6\nG1 X1 F600\nG4 X0.5\nG1 X2\n"), 0);
    EXPECT_TRUE(onInMove);
    EXPECT_TRUE(offInDwell) << "the dwell let the motion output through";
    EXPECT_EQ(ReadOutput(6), 1) << "the program's state is kept for the next move";
}

// A slow-motion output is forced on while a feed move runs at or below its slow speed
// (half the feed here): through the ramps at both ends, not at the cruise, not idle.
TEST_F(IoOutputsJobTest, ASlowMotionOutputIsForcedOnOnlyWhileAFeedMoveRunsSlow) {
    Set(7, shm::OutputKind, std::uint8_t{3});
    InitOutputMasks();
    const float savedPerFeed = g_AuxPerFeed;
    g_AuxPerFeed = 0.5f;
    constexpr std::uint32_t kBit6 = 1u << 6;
    int onWhileMoving = 0;
    int offWhileMoving = 0;
    pollHook_ = [&] {
        const void* r = MotionRecordAt(Load(g_SharedMemory, shm::ConsumerIndex));
        if (Load(r, rec::State) != kRecordRunning || Load(r, rec::Kind) != kRecordMove) return;
        ((Port4Lines() & kBit6) != 0 ? onWhileMoving : offWhileMoving)++;
    };
    EXPECT_EQ(RunMonitored("G1 X2 F600\n"), 0);
    g_AuxPerFeed = savedPerFeed;
    EXPECT_GT(onWhileMoving, 0) << "the ramps run below half the feed";
    EXPECT_GT(offWhileMoving, 0) << "the cruise runs above it";
    EXPECT_EQ(ReadOutput(7), 0) << "the program never switched it";
    EXPECT_EQ(Port4Lines() & kBit6, 0u) << "idle: not forced";
}

// Outputs 1 keep, 2 off, 3 on in a pause; 9 and 10 share bit 4 and both go off; 11 off
// and 12 on are on port 5, which the job's later flush does not touch.
void ConfigurePauseModes() {
    Store(g_SharedMemory, shm::OutputCount, std::uint8_t{12});
    for (int index : {10, 11}) {
        Store(g_SharedMemory, shm::OutputPort, index, 5);
        Store(g_SharedMemory, shm::OutputBit, index, 1u << (index - 10));
        Store(g_SharedMemory, shm::OutputPauseMode, index, index == 10 ? 1 : 2);
    }
    Store(g_SharedMemory, shm::OutputPauseMode, 1, 1);
    Store(g_SharedMemory, shm::OutputPauseMode, 2, 2);
    for (int index : {8, 9}) {
        Store(g_SharedMemory, shm::OutputPort, index, 4);
        Store(g_SharedMemory, shm::OutputBit, index, kBit4);
        Store(g_SharedMemory, shm::OutputPauseMode, index, 1);
    }
    InitOutputMasks();
}

TEST_F(IoOutputsJobTest, APauseAppliesThePauseModesAndTheResumePutsTheOutputsBack) {
    ConfigurePauseModes();
    std::uint32_t whilePaused = 0xFFFF;
    std::uint32_t port5WhilePaused = 0xFFFF;
    std::uint32_t afterResume = 0xFFFF;
    bool pauseAsked = false;
    int pausedPolls = 0;
    int resumedPolls = 0;
    constexpr int kSettlePolls = 20;
    pollHook_ = [&] {
        if (!pauseAsked && EngineSteps(0) > 1000) pauseAsked = RequestPause();
        if (pauseAsked && pausedPolls < kSettlePolls && IsPaused() && ++pausedPolls == kSettlePolls) {
            whilePaused = Port4Lines();
            port5WhilePaused = Port5Lines();
            ResumeFromPause();
        }
        if (pausedPolls == kSettlePolls && resumedPolls < kSettlePolls && ++resumedPolls == kSettlePolls) {
            afterResume = Port4Lines();
        }
    };
    // Output 4 comes on after the pause (the test holds the job's lines back until the
    // machine gets there): its flush carries the pre-pause states of every port along.
    SetInputs(1u << 7);
    EXPECT_EQ(RunMonitored("M13 C1 C2 C9 C11\nG1 X3 F600\nM17.1 C8\nM13 C4\nG1 X4\n"), 0);
    ASSERT_TRUE(pauseAsked);
    EXPECT_EQ(whilePaused, kBit0 | kBit2);
    EXPECT_EQ(afterResume, kBit0 | kBit1 | kBit4);
    EXPECT_EQ(Port4Lines(), kBit0 | kBit1 | kBit3 | kBit4);
    EXPECT_EQ(port5WhilePaused, kBit1);
    EXPECT_EQ(Port5Lines(), kBit0) << "the flush after the resume brought the pause states back";
    EXPECT_EQ(EngineSteps(0), 4000);
}

TEST_F(IoOutputsJobTest, AnOutputSwitchedAtOnceKeepsTheLinesTheEngineSwitched) {
    Set(3, shm::OutputActiveLow, kBit2);
    InitOutputMasks();
    EXPECT_EQ(RunMonitored("M13 C1 C3\nG1 X1 F600\n"), 0);
    EXPECT_EQ(Port4Lines() & (kBit0 | kBit1 | kBit2), kBit0);
    SetAuxOutputBit(1, 4, 1);
    EXPECT_EQ(LinesAfterAMove() & (kBit0 | kBit1 | kBit2), kBit0 | kBit1);
    SetAuxOutputBit(2, 4, 0);
    EXPECT_EQ(LinesAfterAMove() & (kBit0 | kBit1 | kBit2), kBit0 | kBit1 | kBit2);
    EXPECT_EQ(ReadOutput(3), 0);
    SetAuxOutputBit(20, 4, 1);  // not a configured output
    SetAuxOutputBit(1, 16, 0);  // no such port
    EXPECT_EQ(LinesAfterAMove() & (kBit0 | kBit1 | kBit2), kBit0 | kBit1 | kBit2);
}

TEST_F(IoOutputsJobTest, ABrakeIsReleasedBeforeItsAxisMovesAndAppliedWhenItStands) {
    g_AnyAxisBrake = 1;
    g_AxisHasBrake[0] = 1;
    g_AxisBrakeOutput[0] = 1;
    g_AxisBrakeEngaged[0] = 1;
    g_AxisBrakeDelay[0] = 0.1f;
    bool brakeOnWhileXMoves = false;
    bool releasedWhileYMoves = false;
    bool releasedSeen = false;
    std::int32_t lastX = 0;
    pollHook_ = [&] {
        const bool released = (Port4Lines() & kBit0) != 0;
        releasedSeen = releasedSeen || released;
        // X between its ends: a poll may come only after a move ended and the brake fell.
        if (EngineSteps(0) != lastX && EngineSteps(0) % 1000 != 0 && !released) brakeOnWhileXMoves = true;
        if (EngineSteps(1) > 0 && EngineSteps(1) < 1000 && released) releasedWhileYMoves = true;
        lastX = EngineSteps(0);
    };
    EXPECT_EQ(RunMonitored("G1 X1 F600\nG1 Y1\nG1 X2\n"), 0);
    EXPECT_TRUE(releasedSeen);
    EXPECT_FALSE(brakeOnWhileXMoves);
    EXPECT_FALSE(releasedWhileYMoves);
    EXPECT_EQ(Port4Lines() & kBit0, 0u) << "the job's end applies the brake";
    EXPECT_EQ(g_AxisBrakeEngaged[0], 1);
    // Settle dwells around each switch, the release delay after each release; the job's
    // end dwells, then the settle dwells of the brake applied by the end marker.
    const std::vector<double> expected = {0.06, 0.06, 0.1, 0.06, 0.06, 0.06, 0.06, 0.1, 0.3, 0.06, 0.06, 0.06};
    const std::vector<double> dwells = DwellSeconds();
    ASSERT_EQ(dwells.size(), expected.size());
    for (std::size_t i = 0; i < dwells.size(); ++i) EXPECT_NEAR(dwells[i], expected[i], 0.002) << i;
    EXPECT_EQ(EngineSteps(0), 2000);
}

}  // namespace
}  // namespace runnertest
