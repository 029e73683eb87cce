// The view timer's schedule on a fake tick count: periods, the duties that wait for the
// first update, the wrap of the tick count, and the order the duties run in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/settings/settings_runtime.h"
#include "startup/startup.h"
#include "ui/core/view/view_timer.h"

namespace {

// Refresh comes due after more than 100 ms and replay after more than 20 ms, so in the tables
// below a tick that finds refresh due finds replay due as well, and the two are expected as a
// pair.
constexpr unsigned kEveryPeriodic = kDutyRefresh | kDutyReplay;

// One tick and the exact set of duties it must return. The steps of a scenario share one schedule,
// so each expectation depends on the stamps that the steps before it have left.
struct Step {
    std::uint32_t nowMs;
    unsigned expected;
};

struct Scenario {
    const char* name;
    ViewTimerInputs inputs;
    std::vector<Step> steps;
};

ViewTimerInputs Phase(int phase) {
    ViewTimerInputs inputs;
    inputs.startupPhase = phase;
    return inputs;
}

// Takes the inputs by value, so the change lands on a copy. The plain function pointer accepts
// only lambdas without a capture, which is what every scenario passes.
ViewTimerInputs With(ViewTimerInputs inputs, void (*change)(ViewTimerInputs&)) {
    change(inputs);
    return inputs;
}

TEST(ViewTimerSchedule, DutiesComeDueByTheirPeriods) {
    // A duty is due once more than its period has passed since its stamp, and coming due moves the
    // stamp. Replay at 20 is not due, at 21 it is; 41 is then exactly 20 later and quiet, and 42
    // is due again. In the wrap scenario the differences are unsigned: from 0xFFFFF000 to 10904 is
    // 4096 + 10904 = 15000 ms, so maintenance still waits, and one millisecond later it runs.
    const std::vector<Scenario> scenarios = {
        {"periods strictly exceeded, stamps start at 0",
         Phase(0),
         {{0, 0}, {20, 0}, {21, kDutyReplay}, {41, 0}, {42, kDutyReplay}, {101, kEveryPeriodic},
          {102, 0}, {10001, kEveryPeriodic | kDutySnapshot}, {20001, kDutyReplay | kDutyRefresh},
          {20002, kDutySnapshot}}},
        {"a late first tick finds every stamp old",
         Phase(0),
         {{5'000'000, kEveryPeriodic | kDutySnapshot}}},
        {"the first group waits for the first update",
         With(Phase(0), [](ViewTimerInputs& i) {
             // Each of these four inputs would bring its duty due in phase 1, but phase 0 holds
             // them back. Maintenance is held back too: at 17000 more than 15 s have passed since
             // the first tick and it is still not expected.
             i.startupJobReady = true;
             i.autoRun = true;
             i.repeat = {32830, 10};
             i.keypadType = 2;
         }),
         {{1000, kEveryPeriodic}, {17000, kEveryPeriodic | kDutySnapshot}}},
        {"maintenance never within 15 s of the first tick",
         Phase(1),
         {{1000, kEveryPeriodic}, {16000, kEveryPeriodic | kDutySnapshot},
          {16001, kDutyMaintenance}, {31001, kEveryPeriodic | kDutySnapshot},
          {31002, kDutyMaintenance}}},
        {"start-up job and watched folder on every tick they are ready",
         With(Phase(1), [](ViewTimerInputs& i) {
             // These two duties have no period of their own, so they are expected at 0 and again
             // just 1 ms later, for as long as their inputs say so.
             i.startupJobReady = true;
             i.autoRun = true;
         }),
         {{0, kDutyStartupJob | kDutyWatchFolder}, {1, kDutyStartupJob | kDutyWatchFolder}}},
        {"auto repeat keeps the watched folder quiet",
         With(Phase(2), [](ViewTimerInputs& i) {
             i.autoRun = true;
             i.autoRepeat = true;
         }),
         {{0, 0}, {21, kDutyReplay}}},
        {"a repeat command every period, none for command 0",
         With(Phase(1), [](ViewTimerInputs& i) { i.repeat = {32826, 50}; }),
         {{10, 0}, {51, kDutyRepeat | kDutyReplay}, {101, kDutyRefresh | kDutyReplay},
          {102, kDutyRepeat}}},
        {"repeat command 0 sends nothing however long",
         With(Phase(1), [](ViewTimerInputs& i) { i.repeat = {0, 1}; }),
         {{100'000, kEveryPeriodic | kDutySnapshot}, {200'000, kEveryPeriodic | kDutySnapshot | kDutyMaintenance}}},
        {"keypad refresh for terminal type 2 and up",
         With(Phase(1), [](ViewTimerInputs& i) { i.keypadType = 2; }),
         {{10, 0}, {334, kDutyKeypad | kEveryPeriodic}, {667, kEveryPeriodic},
          {668, kDutyKeypad}}},
        {"keypad terminal type 1 is never refreshed",
         With(Phase(1), [](ViewTimerInputs& i) { i.keypadType = 1; }),
         {{334, kEveryPeriodic}, {10'000, kEveryPeriodic}}},
        {"D/A every 500 ms, apart from the snapshot",
         With(Phase(0), [](ViewTimerInputs& i) { i.dacRefreshPeriodMs = 500; }),
         {{500, kEveryPeriodic}, {501, kDutyDacRefresh}, {1001, kEveryPeriodic},
          {1002, kDutyDacRefresh}, {10'002, kDutyDacRefresh | kEveryPeriodic | kDutySnapshot}}},
        {"D/A period 0 or below is never posted",
         With(Phase(0), [](ViewTimerInputs& i) { i.dacRefreshPeriodMs = -5; }),
         {{501, kEveryPeriodic}, {100'000, kEveryPeriodic | kDutySnapshot}}},
        {"the tick count wraps",
         With(Phase(1), [](ViewTimerInputs& i) { i.keypadType = 3; }),
         {{0xFFFF'F000u, kEveryPeriodic | kDutySnapshot | kDutyKeypad},
          {0xFFFF'F010u, 0},
          {0x0000'0005u, kEveryPeriodic | kDutyKeypad},
          {10'903u, kEveryPeriodic | kDutyKeypad | kDutySnapshot},
          {10'904u, 0},
          {10'905u, kDutyMaintenance}}},
    };
    for (const Scenario& scenario : scenarios) {
        // A new schedule for each scenario puts all stamps back to 0, while the steps inside one
        // scenario go on from each other.
        ViewTimerSchedule schedule;
        for (const Step& step : scenario.steps) {
            // The whole mask is compared, so a duty that comes due too early fails the step just
            // as a missing one does.
            EXPECT_EQ(schedule.Tick(step.nowMs, scenario.inputs), step.expected)
                << scenario.name << " at " << step.nowMs;
        }
    }
}

// Puts the calls of all the methods into one list, because the order between different duties is
// what the test below checks. A command is recorded as its number.
class RecordingActions : public ViewTimerActions {
public:
    void StartStartupJob() override { calls.push_back("job"); }
    void SendCommand(int command) override { calls.push_back(std::to_string(command)); }
    void RefreshControls() override { calls.push_back("refresh"); }
    void ReadDisplayQueue() override { calls.push_back("replay"); }
    void SaveRestartSnapshot() override { calls.push_back("snapshot"); }
    void PostDacValue() override { calls.push_back("dac"); }
    std::vector<std::string> calls;
};

TEST(ViewTimerDuties, RunInTheTimersOrder) {
    ResetViewTimerState();
    RecordingActions actions;
    // All bits set asks for every duty at once. Only 32827 is passed in, as the repeat command;
    // 32852 and 32867 are sent by the function itself.
    RunViewTimerDuties(~0u, 32827, actions);
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"job", "32852", "32867", "32827", "refresh",
                                                       "replay", "snapshot", "dac"}));
    // The keypad duty makes no call on the actions. It raises this global request instead, which
    // is why the state is reset before and after the test.
    EXPECT_EQ(g_KeypadRefreshRequest.load(), 1);
    ResetViewTimerState();
}

TEST(RepeatButtons, PressSetsTheCommandAndReleaseClearsIt) {
    ResetViewTimerState();
    struct Case {
        int number;
        int expectedCommand;
    };
    // The commands do not follow the button numbers: 1 and 2 give 32830 and 32831, while 3 to 6
    // start again at 32826.
    for (const Case& c : {Case{1, 32830}, Case{2, 32831}, Case{3, 32826}, Case{4, 32827},
                          Case{5, 32828}, Case{6, 32829}}) {
        PressRepeatButton(c.number, 150);
        EXPECT_EQ(g_RepeatCommand.command, c.expectedCommand) << c.number;
        EXPECT_EQ(g_RepeatCommand.periodMs, 150);
    }
    PressRepeatButton(7, 90);
    EXPECT_EQ(g_RepeatCommand.command, 32829) << "an unknown number keeps the command";
    EXPECT_EQ(g_RepeatCommand.periodMs, 90) << "but its period is taken";
    // Releasing 0 leaves the command in place, so a release with an unknown number cannot stop a
    // repeat. Releasing 6, the last known button pressed, clears it.
    ReleaseRepeatButton(0);
    EXPECT_EQ(g_RepeatCommand.command, 32829);
    ReleaseRepeatButton(6);
    EXPECT_EQ(g_RepeatCommand.command, 0);
    ResetViewTimerState();
}

TEST(RepeatButtons, ReleasedWithinOnePeriodSendsNothingFurther) {
    ResetViewTimerState();
    // In phase 0 the repeat duty would be held back and the test would pass its second half for
    // the wrong reason.
    g_StartupPhase = 1;
    ViewTimerSchedule schedule;
    schedule.Tick(1000, ReadViewTimerInputs());
    PressRepeatButton(1, 200);
    // Due only 1 ms after the previous tick, although the period is 200: the tick at 1000 had no
    // command and so did not start a wait.
    EXPECT_NE(schedule.Tick(1001, ReadViewTimerInputs()) & kDutyRepeat, 0u) << "the press sends once";
    ReleaseRepeatButton(1);
    // Covers almost five periods of 200 ms in small steps. The inputs are read afresh for each
    // tick, so a command left behind by the release would show up here.
    for (std::uint32_t now = 1002; now < 2000; now += 7) {
        EXPECT_EQ(schedule.Tick(now, ReadViewTimerInputs()) & kDutyRepeat, 0u) << now;
    }
    ResetViewTimerState();
}

TEST(ViewTimerInputs, TheStartupJobIsReadyOnlyWhenPendingAndNoJobThreadLives) {
    ResetStartupState();
    // State 1 is a job still waiting to start. A living job thread blocks it without changing the
    // state, so it is ready again once the thread is gone; state 2 ends it for good.
    g_StartupJobFile = {"JOB.NC", 1};
    EXPECT_TRUE(ReadViewTimerInputs().startupJobReady);
    g_JobThreadAlive = 1;
    EXPECT_FALSE(ReadViewTimerInputs().startupJobReady);
    g_JobThreadAlive = 0;
    g_StartupJobFile.state = 2;
    EXPECT_FALSE(ReadViewTimerInputs().startupJobReady) << "it starts once";
    ResetStartupState();
}

}  // namespace
