// The view's worker threads on a hand-driven clock: the input monitor's silence after
// start-up, its override inputs, its events as the view handles them, the watchdog
// toggle's timing, and the control library's poller and events.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_commands.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_runtime.h"
#include "data/state/run_state.h"
#include "data/texts/app_object.h"
#include "data/texts/message_queue.h"
#include "files/user_data/state.h"
#include "machine/input_actions.h"
#include "machine/input_functions.h"
#include "motion/display/view_messages.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/operator_services.h"
#include "tests/data/shared/block_buffer.h"
#include "ui/core/view/control_library.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/view/input_events.h"
#include "ui/core/view/input_monitor.h"
#include "ui/core/view/view_timer.h"
#include "ui/core/view/watchdog_toggle.h"

namespace uicore {
namespace {

// Time moves only when a worker sleeps; `onSleep` sees each new time.
class HandClock : public WorkerClock {
public:
    std::uint64_t NowMs() override { return now; }
    // The time moves before the callback runs, so a test can change inputs or globals at a chosen
    // moment and the worker meets them on its next pass. No real time passes.
    void SleepMs(int ms) override {
        now += static_cast<std::uint64_t>(ms);
        if (onSleep) onSleep(now);
    }
    std::uint64_t now = 0;
    std::function<void(std::uint64_t)> onSleep;
};

struct Post {
    std::uint32_t message;
    std::intptr_t wParam;
    std::intptr_t lParam;
    std::uint64_t atMs;
};

// Keeps each message with the hand clock's time and delivers nothing. The view's handler runs only
// when a test calls it, so an event stays pending for as long as the test wants.
class RecordingPost : public platform::ViewPost {
public:
    explicit RecordingPost(HandClock& clock) : m_Clock(clock) {}
    bool Post(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) override {
        posts.push_back({message, wParam, lParam, m_Clock.now});
        return true;
    }
    // The qualified name is needed because inside this class Post means the method.
    std::vector<uicore::Post> posts;

private:
    HandClock& m_Clock;
};

class WorkerEventRecorder : public InputEventScreen, public ControlLibraryScreen {
public:
    void StopAllJogs() override { ++jogStops; }
    // The two flags are folded into the text, so one string comparison checks all three arguments:
    // "G0 X3 direct shown" is direct 1 and showLines 1.
    void SubmitCommand(const std::string& text, int direct, int showLines) override {
        submits.push_back(text + (direct == 1 ? " direct" : " line") + (showLines == 1 ? " shown" : " unseen"));
    }
    void SendMainCommand(int commandId) override { commands.push_back(commandId); }
    // The state is written as a number in front of the character, so state -1 with key k is
    // recorded as "-1k".
    void ForwardKeypadKey(int state, char character) override { keys.push_back(std::to_string(state) + character); }
    bool SetSpindleSliderValue(float value) override {
        spindle = value;
        return true;
    }
    void DropControlLibraryThread() override { ++drops; }

    int jogStops = 0;
    std::vector<std::string> submits;
    std::vector<int> commands;
    std::vector<std::string> keys;
    float spindle = -1.0f;
    int drops = 0;
};

// Gives the workers their surroundings: a shared memory block, a post that records and a clock
// moved by hand. The code under test works on globals, so both ends of each test reset them.
class ViewWorkersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAppState();
        ResetMotionState();
        ResetInputFunctions();
        ResetInputActions();
        ResetInputMonitor();
        ResetViewTimerState();
        LoadDefaultMessages(GetApp());
        // The workers and handlers reach the block through this global, so it has to be set before
        // any of them runs, and Input and the Store calls write to the same bytes.
        g_SharedMemory = block_->Block();
        platform::SetViewPost(&post_);
        g_AppRunning = 1;
    }
    void TearDown() override {
        // Both globals point at members of this fixture and must be cleared before those members
        // are destroyed.
        platform::SetViewPost(nullptr);
        g_SharedMemory = nullptr;
        ResetInputMonitor();
        ResetInputFunctions();
        ResetInputActions();
        ResetViewTimerState();
        ResetMotionState();
        ResetAppState();
    }
    // Marks the input as known along with its state, so that 0 means a known inactive input and
    // not one that has never been read.
    void Input(int input, int on) {
        Store(block_->bytes, shm::InputState, input, static_cast<std::uint8_t>(on));
        Store(block_->bytes, shm::InputStateKnown, input, std::uint8_t{1});
    }
    // Empties the queue as it reads, so each call returns only the lines added since the call
    // before.
    std::vector<std::string> Messages() {
        std::vector<std::string> lines;
        CCmdDisplayMsg line;
        while (!g_MessageQueue.IsEmpty()) {
            g_MessageQueue.Front(line);
            g_MessageQueue.Pop();
            lines.push_back(line.text);
        }
        return lines;
    }
    // Runs the monitor on the hand clock until `untilMs`.
    void RunMonitor(InputMonitor& monitor, std::uint64_t untilMs) {
        // The limit is a time on the clock, not a duration. The clock is not set back between
        // runs, so a run to 4000 followed by one to 5000 gives the second run one second.
        monitor.Run([&] { return clock_.now < untilMs; });
    }

    std::unique_ptr<BlockBuffer> block_ = MakeBlockBuffer();
    // Declared before post_, which holds a reference to it.
    HandClock clock_;
    RecordingPost post_{clock_};
    WorkerEventRecorder screen_;
};

TEST_F(ViewWorkersTest, TheMonitorStaysSilentForThreeSecondsAfterStartUpPhaseTwo) {
    // A start input held from the beginning, the machine idle.
    ASSERT_EQ(AddSignalEntry(0, 110, "Start", 1, 1), 0);
    Input(0, 1);
    g_StartupPhase = 1;
    clock_.now = 1000;
    clock_.onSleep = [](std::uint64_t now) {
        // Start-up reaches phase 2 while the monitor is already running. The check for a phase
        // below 2 matters because the phase goes on to 3 during the run, and setting it again on
        // each sleep would pull it back.
        if (now >= 5'500 && g_StartupPhase.load() < 2) g_StartupPhase = 2;
    };
    InputMonitor monitor(clock_);
    RunMonitor(monitor, 20'000);
    // The input is held until 20 s, far beyond the settle time, yet only one event is posted,
    // because nothing here clears the pending flag.
    ASSERT_EQ(post_.posts.size(), 1u) << "one event in flight until the view handles it";
    EXPECT_EQ(post_.posts[0].message, view::UM_INPUT_EVENT);
    EXPECT_EQ(post_.posts[0].lParam, kInputStart);
    EXPECT_GE(post_.posts[0].atMs, 6'000u + kInputMonitorSettleMs - 1000) << "phase 2 was seen within a second";
    EXPECT_GE(post_.posts[0].atMs, 5'500u + kInputMonitorSettleMs);
    // The clock starts at 1000, so a monitor that looks once a second sees phase 2 at 6000 at the
    // latest. The silence is counted from there, with 20 ms allowed for the passes that follow.
    EXPECT_LE(post_.posts[0].atMs, 6'000u + kInputMonitorSettleMs + 20);
    EXPECT_EQ(g_StartupPhase.load(), 3);
    EXPECT_EQ(g_InputEventPending.load(), 1);

    // The view's handler runs Run and lets the next event come.
    OnInputEvent(screen_, 0, kInputStart);
    EXPECT_EQ(screen_.commands, std::vector<int>{cmd::kRun});
    EXPECT_EQ(g_InputEventPending.load(), 0);
}

TEST_F(ViewWorkersTest, AHeldOverrideInputStepsOncePerRepeatIntervalUpToItsLimit) {
    g_StartupPhase = 2;
    g_OverrideEnabled = g_OverrideSwitch = 1;
    g_OverrideUpInput = 4;
    g_OverrideDownInput = 5;
    g_OverrideInputMode = 200;
    g_OverrideLowPercent = 90;
    g_OverrideHighPercent = 103;
    g_OverridePercent = 100;
    Input(4, 1);
    InputMonitor monitor(clock_);
    std::vector<std::uint64_t> changes;
    int last = g_OverridePercent;
    // Notes a change at the first sleep after it, so the times are slightly late by the same step.
    // That is why only the distances between them are checked.
    clock_.onSleep = [&](std::uint64_t now) {
        if (g_OverridePercent != last) {
            changes.push_back(now);
            last = g_OverridePercent;
        }
    };
    RunMonitor(monitor, 4'000);
    EXPECT_EQ(g_OverridePercent, 103) << "stops at the high limit";
    ASSERT_EQ(changes.size(), 3u);
    // The interval of 200 has to be exceeded, not just reached, which makes the distance 201. From
    // 100 to the limit of 103 there are three steps and so two distances.
    EXPECT_EQ(changes[1] - changes[0], 201u);
    EXPECT_EQ(changes[2] - changes[1], 201u);
    EXPECT_EQ(g_OverrideChanged.load(), 1);

    Input(4, 0);
    Input(5, 1);
    changes.clear();
    RunMonitor(monitor, 5'000);
    // The second run lasts from 4000 to 5000. Four steps of 201 ms fit into it, which takes the
    // override from 103 down to 99.
    EXPECT_EQ(g_OverridePercent, 99);
}

TEST_F(ViewWorkersTest, DuringAJobTheAdjustInputsMoveTheHeightAxisTheSelectInputChose) {
    g_HeightAdjust = {.axis = 2, .velocity = 60.0f, .upInput = 6, .downInput = 7,
                      .optionT = 0, .enable = 1, .optionB = 3, .selectInput = 5};
    g_StepsPerUnit[2] = 1000.0f;
    g_StepsPerUnit[3] = 500.0f;
    // The expected divisors fit the tick clock divided by steps per second. Velocity 60 a minute
    // is 1 unit a second, so the A axis gives 1,000,000 / 1000 = 1000 and the B axis 1,000,000 /
    // 500 = 2000.
    Store(block_->bytes, shm::TickClock, 1'000'000);
    Store(block_->bytes, shm::HeightAxis, 2);
    Store(block_->bytes, shm::QueueRunFlag, 1);
    // All three inputs must be known before the first pass, and inactive, so that each later pass
    // has only the change made just before it.
    for (int input : {5, 6, 7}) Input(input, 0);
    InputMonitor monitor(clock_);

    // The select input reads inactive: its first poll is a change, to the A axis.
    monitor.Pass();
    EXPECT_EQ(Load(block_->bytes, shm::HeightAxis), 2);
    // The height axis was 2 already, so the axis alone would not show that the first poll did
    // anything. The divisor, which the test never stores, does.
    EXPECT_EQ(Load(block_->bytes, shm::HeightSpeedDivisor), 1000);
    Input(5, 1);
    monitor.Pass();
    EXPECT_EQ(Load(block_->bytes, shm::HeightAxis), 3) << "the select input on chooses the B axis";
    EXPECT_EQ(Load(block_->bytes, shm::HeightSpeedDivisor), 2000);

    Input(6, 1);
    monitor.Pass();
    EXPECT_EQ(Load(block_->bytes, shm::HeightTargetValid), 1) << "up moves the height axis";
    Input(7, 1);
    // Input 6 is still on from the step before, so this is the case of both directions at once.
    monitor.Pass();
    EXPECT_EQ(Load(block_->bytes, shm::HeightTargetValid), 0) << "both inputs on stop it";
    Input(7, 0);
    g_ActiveThcConfig.TorchOn = 1;
    monitor.Pass();
    EXPECT_EQ(Load(block_->bytes, shm::HeightTargetValid), 0) << "not while the torch is on";
    g_ActiveThcConfig.TorchOn = 0;
    // The up input has been on all the time. Once the torch is off the held input moves the axis
    // again, without having to be released and pressed.
    monitor.Pass();
    EXPECT_EQ(Load(block_->bytes, shm::HeightTargetValid), 1);
}

TEST_F(ViewWorkersTest, TheViewAnswersEachInputEvent) {
    std::strcpy(g_L201Text, "G0 X1");
    std::strcpy(g_L202Text, "G0 X2");
    // Raises the pending flag as the monitor does when it posts. Every event must clear it again
    // whatever it does otherwise, since the monitor posts nothing more while it is set.
    const auto event = [&](int lParam) {
        g_InputEventPending = 1;
        OnInputEvent(screen_, 0, lParam);
        EXPECT_EQ(g_InputEventPending.load(), 0) << lParam;
    };
    event(kInputRunL201);
    event(kInputRunL202);
    EXPECT_EQ(screen_.submits, (std::vector<std::string>{"G0 X1 line shown", "G0 X2 line shown"}));

    // Continue while a pause-and-hold input is still held: stays paused.
    g_PauseFunctionHeld[1] = 1;
    Store(block_->bytes, shm::RunState, 11);
    event(kInputContinue);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Continue Disabled Signal On"});
    // The run state must stay at 11: the refusal shows a message and changes nothing else.
    EXPECT_EQ(Load(block_->bytes, shm::RunState), 11);
    g_PauseFunctionHeld[1] = 0;

    // A pause input while a screen jog runs stops the jog instead.
    g_JogContinuous = 1;
    event(kInputPause);
    EXPECT_EQ(screen_.jogStops, 1);
    EXPECT_TRUE(Messages().empty());
    g_JogContinuous = 0;

    // A stop condition's pause: its message as a notice, the trigger cleared.
    ASSERT_EQ(AddEnableEntry(2, "Door open", "", 3, 1, 0), 0);
    g_InputStopTrigger = 1;
    event(kInputStopPaused);
    // Earlier lines were taken out by the calls above, so the list holds this notice alone, the
    // pause text followed by the entry's own text.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Pausing... - Door open"});
    EXPECT_EQ(g_InputStopTrigger, 0);
}

TEST_F(ViewWorkersTest, TheWatchdogTogglesEveryHalfPeriodAcrossSecondBoundaries) {
    Store(block_->bytes, shm::TogglePeriod, 2'490);  // WATCH=T4 D5000
    Store(block_->bytes, shm::TimerOutputMode, 4);
    EXPECT_TRUE(ToggleThreadWanted());
    // One millisecond before a full second, so the first wait crosses a second boundary at once
    // and time kept only in milliseconds within the second would give wrong distances.
    clock_.now = 999;
    WatchdogToggle toggle(clock_);
    std::vector<std::uint64_t> flips;
    int state = 0;
    // Plays the receiver of the toggle: it sees the new state, checks that a request came with it
    // and clears the request, so each flip has to raise it anew.
    clock_.onSleep = [&](std::uint64_t) {
        const int now = Load(block_->bytes, shm::ToggleState);
        if (now != state) {
            flips.push_back(clock_.now);
            state = now;
            EXPECT_EQ(Load(block_->bytes, shm::ToggleRequest), 1);
            Store(block_->bytes, shm::ToggleRequest, 0);
        }
    };
    toggle.Run([&] { return clock_.now < 999 + 12'000; });
    // With a stored half period of 2490 the state flips every 2491 ms. Four flips take 9964 ms and
    // a fifth would need 12455, more than the 12000 the run lasts.
    ASSERT_EQ(flips.size(), 4u);
    for (std::size_t i = 1; i < flips.size(); ++i) EXPECT_EQ(flips[i] - flips[i - 1], 2'491u);
    // The period is still stored, so it is the output mode alone that makes the thread unwanted.
    Store(block_->bytes, shm::TimerOutputMode, 3);
    EXPECT_FALSE(ToggleThreadWanted());
}

class FakeLibrary : public ControlLibraryLink {
public:
    bool Load() override { return loads; }
    void Unload() override { ++unloads; }
    void PublishMachineStatus() override { ++published; }
    // Hands out the prepared inputs one at a time and in order, and returns kind 0 once they are
    // used up. All three values get the same number, so the tests do not depend on which of them a
    // kind uses.
    int GetUserInput(char& direction, char& key, int (&values)[3]) override {
        if (inputs.empty()) return 0;
        const Input next = inputs.front();
        inputs.erase(inputs.begin());
        direction = next.direction;
        key = next.key;
        values[0] = values[1] = values[2] = next.value;
        return next.kind;
    }
    // The exchange leaves an empty string behind, so a command is delivered once and later polls
    // find none.
    std::string GetNextCommand() override { return std::exchange(command, ""); }
    bool GetAbort() override { return abort; }

    struct Input {
        int kind;
        char direction;
        char key;
        int value;
    };
    bool loads = true;
    std::vector<Input> inputs;
    std::string command;
    bool abort = false;
    int unloads = 0;
    int published = 0;
};

TEST_F(ViewWorkersTest, AControlLibraryThatCannotLoadEndsThePollerAtOnce) {
    FakeLibrary library;
    library.loads = false;
    ControlLibraryPoller poller(library, clock_);
    // The condition never ends the run. Only the failed load can, and a poller that went on would
    // hang the test here.
    poller.Run([] { return true; });
    ASSERT_EQ(post_.posts.size(), 1u);
    EXPECT_EQ(post_.posts[0].message, view::UM_CONTROL_LIBRARY);
    EXPECT_EQ(post_.posts[0].wParam, -1);
    EXPECT_EQ(post_.posts[0].lParam, -1);
    // The pair -1, -1 tells the view that the poller has ended, and the view answers by dropping
    // the thread.
    OnControlLibraryEvent(screen_, -1, -1);
    EXPECT_EQ(screen_.drops, 1);
    // The program's link has no loader yet: it ends the same way.
    EXPECT_FALSE(ProgramControlLibrary().Load());
}

TEST_F(ViewWorkersTest, TheLibrarysEventsArePostedInOrderAndHandledByTheView) {
    FakeLibrary library;
    library.inputs = {{1, 'D', 'k', 0}, {1, 'U', 'k', 0}, {2, 0, 0, 100}, {2, 0, 0, 250}, {3, 0, 0, 1200}};
    library.command = "G0 X3";
    ControlLibraryPoller poller(library, clock_);
    // The run ends at 10 ms on the hand clock, which is enough for the five inputs and the
    // command, and its end must unload the library once.
    poller.Run([&] { return clock_.now < 10; });
    EXPECT_EQ(library.unloads, 1);
    ASSERT_EQ(post_.posts.size(), 6u);
    std::vector<std::intptr_t> events;
    for (const uicore::Post& p : post_.posts) events.push_back(p.wParam);
    EXPECT_EQ(events, (std::vector<std::intptr_t>{kLibraryKey, kLibraryKey, kLibraryOverride, kLibraryOverride,
                                                   kLibrarySpindle, kLibraryCommand}));

    g_OverrideLowPercent = 1;
    g_OverrideHighPercent = g_OverrideMaxPercent = 200;
    // The slider value is the speed's share of the highest position: 1200 / 24000 × 240 = 12.
    g_SpindleMaxSpeed = 24'000.0f;
    g_SpindleSlider.highest = 240;
    // The events are handled only after the poller has finished, so each must carry its data with
    // it or keep it stored until then. The command text waits in g_LibraryCommand and is taken out
    // by its handler.
    for (const uicore::Post& p : post_.posts) OnControlLibraryEvent(screen_, p.wParam, p.lParam);
    // Direction D becomes state -1 and direction U becomes state 1.
    EXPECT_EQ(screen_.keys, (std::vector<std::string>{"-1k", "1k"}));
    EXPECT_EQ(g_OverridePercent, 100) << "250 is past the high limit and ignored";
    EXPECT_EQ(Load(block_->bytes, shm::FeedOverride), 32'767);
    EXPECT_FLOAT_EQ(screen_.spindle, 12.0f);
    EXPECT_EQ(screen_.submits, std::vector<std::string>{"G0 X3 direct shown"});
    EXPECT_TRUE(g_LibraryCommand.Empty());
}

}  // namespace
}  // namespace uicore
