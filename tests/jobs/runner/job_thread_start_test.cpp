// Starting job threads: a second start waits for the first job to end, and a start
// while the program closes runs nothing.
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "data/settings/settings_runtime.h"
#include "job_thread_fixture.h"
#include "jobs/job_thread.h"
#include "motion/state.h"

namespace runnertest {
namespace {

TEST_F(JobThreadTest, SecondStartWaitsForTheFirstJobToEnd) {
    WriteFile("A.TAP", "G1 X1 F600\nG1 X0\n");
    WriteFile("B.TAP", "G1 Y1 F600\nG1 Y0\n");
    // Which thread made each wait: the two jobs' waits must not interleave.
    static std::mutex mutex;
    static std::vector<std::thread::id> waiters;
    waiters.clear();
    atPause_ = [] {
        std::lock_guard lock(mutex);
        if (waiters.empty() || waiters.back() != std::this_thread::get_id()) {
            waiters.push_back(std::this_thread::get_id());
        }
        return false;
    };
    StartJobThread("A.TAP");
    ASSERT_TRUE(RunOnThread("B.TAP", 2));
    EXPECT_EQ(FollowUps(), (std::vector<long>{0, 0}));
    std::lock_guard lock(mutex);
    ASSERT_EQ(waiters.size(), 2u) << "the jobs overlapped";
    EXPECT_NE(waiters[0], waiters[1]);
    EXPECT_EQ(g_JobThreadAlive, 0);
    EXPECT_EQ(g_JobThread.load(), nullptr);
}

TEST_F(JobThreadTest, StartWhileAnotherOwnsTheThreadFlagRunsNothingOnceTheProgramCloses) {
    WriteFile("A.TAP", "G1 X1 F600\n");
    // Another job thread holds the flag and never lets go; only the close ends the wait.
    g_JobThreadAlive = 1;
    g_AppRunning = 0;
    EXPECT_EQ(JobThreadProc("A.TAP"), -2);
    g_AppRunning = 1;
    EXPECT_TRUE(view_.Messages().empty());
    EXPECT_EQ(g_JobThreadAlive, 1);
    g_JobThreadAlive = 0;
}

}  // namespace
}  // namespace runnertest
