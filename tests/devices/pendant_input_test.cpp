// The pendant's input handlers on the screen's side: wheel steps queued and merged into
// relative rapid moves, continuous jog requests, override and keys.
#include <gtest/gtest.h>

#include "data/settings/settings_motion.h"
#include "files/settings_file/ini_finish_devices.h"
#include "data/state/run_state.h"
#include "devices/pendant_host_state.h"
#include "motion/display/view_messages.h"
#include "data/shared/shared_fields.h"
#include "pendant_view_fixture.h"

namespace pendanttest {
namespace {

// Sends report words to the pendant's input handler and checks what reaches the recording view,
// the shared block and g_PendantHost, where the handler keeps its state between reports. A report
// with a selector sets the mode, and later wheel reports act in that mode. Wheel motion is not
// carried out at once: it becomes queued steps or a jog request, and a later OnPendant message
// turns these into moves. Tests therefore select a mode first, then turn the wheel, then send the
// message.
TEST_F(PendantTest, WheelStepsWhileBusyBecomeOneMoveOnceIdle) {
    pendant_.jogMode = 2;
    OnPendantInput(pendant_, 256, Type1Word(0, 0x11, 0));
    EXPECT_EQ(g_PendantHost.mode, 1);
    Busy(true);
    // Jog mode 2 steps by 0.010, so four equal steps merge into one move of 0.040. The step back
    // stays a move of its own, and so the path is kept.
    for (int i = 0; i < 4; ++i) OnPendantInput(pendant_, 256, Type1Word(0, 0, 1));
    OnPendantInput(pendant_, 256, Type1Word(0, 0, -1));
    OnPendant(pendant_, kPendantRunSteps, 0);
    EXPECT_TRUE(pendant_.lines.empty()) << "the queue drains only while idle";
    Busy(false);
    OnPendant(pendant_, kPendantRunSteps, 0);
    OnPendant(pendant_, kPendantRunSteps, 0);
    // By now the queue is empty, and the run adds no line.
    OnPendant(pendant_, kPendantRunSteps, 0);
    EXPECT_EQ(pendant_.lines, (std::vector<std::string>{"L91 G0 X0.040\n", "L91 G0 X-0.010\n"}));
}

TEST_F(PendantTest, StepQueueHoldsTwentyAndEmptiesOnModeChange) {
    pendant_.jogMode = 1;
    OnPendantInput(pendant_, 256, Type1Word(0, 0x12, 0));
    // One more than the queue takes: the count stays at 20.
    for (int i = 0; i < 21; ++i) OnPendantInput(pendant_, 256, Type1Word(0, 0, 1));
    EXPECT_EQ(g_PendantHost.steps.count, 20);
    EXPECT_FLOAT_EQ(g_PendantHost.steps.entries[0].increment, 0.001f);
    EXPECT_EQ(g_PendantHost.steps.entries[0].axis, 1);
    // Leaving the axis mode drops the waiting steps, which would otherwise still move the old
    // axis.
    OnPendantInput(pendant_, 256, Type1Word(0, 0x14, 0));
    EXPECT_EQ(g_PendantHost.mode, 5);
    EXPECT_EQ(g_PendantHost.steps.count, 0);
    OnPendantInput(pendant_, 256, Type1Word(0, 0, -1));
    // In mode 5 the wheel works the slider and queues nothing.
    EXPECT_EQ(pendant_.sliderSteps, std::vector<int>{-1});
    OnPendantInput(pendant_, 256, Type1Word(0, 0x18, 1));
    EXPECT_EQ(g_PendantHost.mode, 5) << "a report with wheel motion keeps the mode";
}

TEST_F(PendantTest, ContinuousWheelRequestsOneJogAndAReversalDropsTheAliveFlag) {
    pendant_.jogMode = 7;
    OnPendantInput(pendant_, 256, Type1Word(0, 0x13, 0));
    OnPendantInput(pendant_, 256, Type1Word(0, 0, -1));
    EXPECT_EQ(g_PendantHost.jogRequest, kPendantJogRequested);
    EXPECT_EQ(g_PendantHost.jogAxis, 2);
    EXPECT_EQ(g_PendantHost.jogDirection, -1);
    EXPECT_EQ(g_PendantHost.wheelAlive, 1);
    OnPendant(pendant_, kPendantStartJog, 0);
    EXPECT_EQ(pendant_.jogs, (std::vector<std::pair<int, int>>{{2, -1}}));
    // Set by hand, as the view only records the jog and no real one starts.
    g_PendantHost.jogRequest = kPendantJogRunning;
    g_JogContinuous = 1;
    OnPendantInput(pendant_, 256, Type1Word(0, 0, -1));
    // Turning on in the same direction keeps the jog going; only the reversal below lets the flag
    // fall.
    EXPECT_EQ(g_PendantHost.wheelAlive, 1);
    OnPendantInput(pendant_, 256, Type1Word(0, 0, 1));
    EXPECT_EQ(g_PendantHost.wheelAlive, 0);
    OnPendant(pendant_, kPendantStopJog, 0);
    EXPECT_EQ(g_PendantHost.jogRequest, kPendantJogIdle);
    EXPECT_EQ(pendant_.jogFlagClears, 1);
    EXPECT_EQ(Load(block_, shm::RunState), 7) << "a running jog ramps down";
}

TEST_F(PendantTest, KeysStopPauseResumeAndRun) {
    Busy(true);
    g_PendantHost.steps.Append(0, 0.1f);
    OnPendantInput(pendant_, 256, Type1Word(22, 0, 0));
    EXPECT_EQ(Load(block_, shm::StopRequest), 1);
    // The stop key also empties the queue, so no waiting step moves the machine after the stop.
    EXPECT_EQ(g_PendantHost.steps.count, 0);
    OnPendantInput(pendant_, 256, Type1Word(2, 0, 0));
    EXPECT_EQ(Load(block_, shm::RunState), 1);
    // Plays the engine's part: with run state 10 the same key continues instead of pausing.
    Store(block_, shm::RunState, 10);
    OnPendantInput(pendant_, 256, Type1Word(2, 0, 0));
    EXPECT_EQ(Load(block_, shm::RunState), 3);
    EXPECT_EQ(ReportedLines(), (std::vector<std::string>{"Pausing...", "Continuing..."}));
    OnPendantInput(pendant_, 256, Type1Word(4, 0, 0));
    EXPECT_TRUE(pendant_.screenButtons.empty()) << "screen buttons only while idle";
    Busy(false);
    // Idle and with run state 0, key 2 has its third meaning and starts a run.
    Store(block_, shm::RunState, 0);
    OnPendantInput(pendant_, 256, Type1Word(2, 0, 0));
    EXPECT_EQ(pendant_.runCommands, 1);
    OnPendantInput(pendant_, 256, Type1Word(4, 0, 0));
    OnPendantInput(pendant_, 256, Type1Word(16, 0, 0));
    // Keys and buttons do not differ by a fixed amount: 4 gives 2, while 16 gives 12.
    EXPECT_EQ(pendant_.screenButtons, (std::vector<int>{2, 12}));
    pendant_.history = "G0 X1";
    OnPendantInput(pendant_, 256, Type1Word(3, 0, 0));
    // The line from the history goes out as it stands, without the line end that wheel moves
    // carry.
    EXPECT_EQ(pendant_.lines, std::vector<std::string>{"G0 X1"});
}

TEST_F(PendantTest, StepKeysCycleTheJogModeButtons) {
    g_PendantHost.stepValue = 0.0f;
    for (int i = 0; i < 4; ++i) OnPendantInput(pendant_, 256, Type1Word(13, 0, 0));
    // With no step value set, the first press takes button 3; the fourth is back at 3 after 2 and
    // 1.
    EXPECT_EQ(pendant_.jogButtons, (std::vector<int>{3, 2, 1, 3}));
    pendant_.jogButtons.clear();
    OnPendantInput(pendant_, 256, Type1Word(14, 0, 0));
    // The continuous key clears the step value, so the next step key would start again from the
    // top.
    EXPECT_FLOAT_EQ(g_PendantHost.stepValue, 0.0f);
    OnPendantInput(pendant_, 256, Type1Word(14, 0, 0));
    OnPendantInput(pendant_, 256, Type1Word(14, 0, 0));
    EXPECT_EQ(pendant_.jogButtons, (std::vector<int>{7, 6, 5}));
}

TEST_F(PendantTest, FeedOverrideStepsWithinItsLimits) {
    g_OverrideMinPercent = 10;
    g_OverrideMaxPercent = 200;
    // Starts at the upper limit, so the step up must change nothing and the step down gives 200 -
    // 1 = 199.
    g_OverridePercent = 200;
    OnPendantInput(pendant_, 256, Type1Word(0, 0x15, 0));
    OnPendantInput(pendant_, 256, Type1Word(0, 0, 1));
    EXPECT_EQ(g_OverridePercent, 200);
    OnPendantInput(pendant_, 256, Type1Word(0, 0, -1));
    EXPECT_EQ(g_OverridePercent, 199);
    // The engine reads the override from the shared block, so the new value must be there too.
    EXPECT_EQ(Load(block_, shm::FeedOverride), FeedOverrideWord());
    EXPECT_EQ(g_OverrideChanged, 1);
}

TEST_F(PendantTest, SecondLibraryModesSlotsAndSteps) {
    g_PendantHost.type = 2;
    g_PendantAxisCount = 5;
    BuildPendantAxisMap();
    pendant_.jogMode = 3;
    // Key in the lowest byte, axis selector from bit 16, mode selector in the top byte: word(0,
    // 15, 0x12) is 0x120F0000. The wheel is passed separately.
    auto word = [](int key1, int axisSelector, int modeSelector) {
        return static_cast<std::intptr_t>(static_cast<std::uint32_t>(key1) | (axisSelector << 16) |
                                          (static_cast<std::uint32_t>(modeSelector) << 24));
    };
    OnPendantInput(pendant_, 0, word(0, 15, 0x12));
    EXPECT_EQ(g_PendantHost.mode, 2);
    EXPECT_EQ(g_PendantHost.displayPage, 2);
    EXPECT_EQ(g_PendantHost.refresh, 1);
    EXPECT_EQ(pendant_.jogButtons, std::vector<int>{3});
    // 0xFE is -2 as a signed byte, yet it queues a single step of -0.1, the step of jog mode 3.
    // Axis selector 15 stands for axis 2, as 13 does for axis 0 below.
    OnPendantInput(pendant_, 0xFE, word(0, 15, 0x12));
    ASSERT_EQ(g_PendantHost.steps.count, 1);
    EXPECT_EQ(g_PendantHost.steps.entries[0].axis, 2);
    EXPECT_FLOAT_EQ(g_PendantHost.steps.entries[0].increment, -0.1f);
    OnPendantInput(pendant_, 0, word(13, 15, 0x12));
    // The step key goes from 0.1 down to 0.01, which is button 2.
    EXPECT_FLOAT_EQ(g_PendantHost.stepValue, 0.01f);
    EXPECT_EQ(pendant_.jogButtons.back(), 2);
    pendant_.jogMode = 4;
    OnPendantInput(pendant_, 0, word(0, 13, 0x11));
    EXPECT_EQ(pendant_.jogButtons.back(), 7) << "a step jog mode turns to fast continuous";
    // With the continuous selector the same wheel asks for a jog instead of queueing a step.
    OnPendantInput(pendant_, 1, word(0, 13, 0x11));
    EXPECT_EQ(g_PendantHost.jogRequest, kPendantJogRequested);
    EXPECT_EQ(g_PendantHost.jogAxis, 0);
    OnPendantInput(pendant_, 0, word(1, 0, 0));
    EXPECT_EQ(g_PendantHost.steps.count, 0);
}

}  // namespace
}  // namespace pendanttest
