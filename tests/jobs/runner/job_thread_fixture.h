// Jobs on the real job thread over the engine and the simulated card: the thread's waits
// step the card clock and replay the display records, as the view's timer would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/texts/message_queue.h"
#include "motion/display/display_replay.h"
#include "platform/recording_services.h"
#include "runner_fixture.h"

namespace runnertest {

class JobThreadTest : public JobRunTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Demo mode from here on: no card behind the engine, every register reference null;
    // the ticker sends message 10 in place of the card's interrupts.
    void EnterDemoMode();

    // Starts the job on its own thread and waits (watchdog) for `ends` UM_JOB_ENDED
    // posts in all, then for the thread to end. False when the watchdog ran out.
    bool RunOnThread(const std::string& jobText, size_t ends = 1);
    // The lParam of every UM_JOB_ENDED posted so far.
    std::vector<long> FollowUps() const;
    // Every line the message list got, in order.
    std::vector<CCmdDisplayMsg> DrainMessages();
    // The message list's lines as "text|colour", and the line that table entry `number`
    // (a notice: 500 + its number) gives with `text` appended.
    std::vector<std::string> DrainLines();
    static std::string Reported(int number, const std::string& text = "");
    std::string ReadFile(const std::string& name) const;

    // The operator acting mid-job: called on the job thread at each of its waits until
    // it returns true.
    std::function<bool()> atPause_;
    // False: nobody replays the display records (no screen answers the job thread).
    bool replay_ = true;
    // Where the replayed records the replay does not handle itself go; null drops them.
    DisplayReplaySink* replaySink_ = nullptr;

    platform::RecordingViewPost view_;
    platform::RecordingOperatorPrompt prompt_;

private:
    static void TickerPause();

    bool demo_ = false;
};

// The same job on the simulated card and in demo mode.
enum class Machine { kCard, kDemo };

class JobThreadMachineTest : public JobThreadTest, public ::testing::WithParamInterface<Machine> {
protected:
    void SetUp() override;
};

std::string MachineName(const ::testing::TestParamInfo<Machine>& info);

}  // namespace runnertest
