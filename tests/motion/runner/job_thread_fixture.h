// Jobs on the real job thread over the engine and the simulated card: the thread's waits
// step the card clock and replay the display records, as the view's timer would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/message_queue.h"
#include "platform/recording_services.h"
#include "runner_fixture.h"

namespace runnertest {

class JobThreadTest : public JobRunTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the job on its own thread and waits (watchdog) for `ends` UM_JOB_ENDED
    // posts in all, then for the thread to end. False when the watchdog ran out.
    bool RunOnThread(const std::string& jobText, size_t ends = 1);
    // The lParam of every UM_JOB_ENDED posted so far.
    std::vector<long> FollowUps() const;
    // Every line the message list got, in order.
    std::vector<CCmdDisplayMsg> DrainMessages();
    std::string ReadFile(const std::string& name) const;

    // The operator acting mid-job: called on the job thread at each of its waits until
    // it returns true.
    std::function<bool()> atPause_;

    platform::RecordingViewPost view_;
    platform::RecordingOperatorPrompt prompt_;

private:
    static void TickerPause();
};

}  // namespace runnertest
