// A stopped job's end and the display replay: records a stopped run leaves in the ring
// must not hold the job's end.
#include <string>
#include <vector>

#include "job_thread_fixture.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_reader.h"
#include "motion/display/display_replay.h"
#include "jobs/job_thread.h"
#include "motion/motion_queue.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace runnertest {
namespace {

// The number input's Cancel stops the job, and the job thread goes on to the next line
// and releases its record just after the engine has taken the stop (the engine runs on
// its own, so that order happens). The idle engine still starts that record, here once the
// job's end has emptied the display queue and written the whole display again: the
// record's display position is from before the reset. The replay must not run on past the
// writer after it, and the job must end.
TEST_F(JobThreadTest, ARecordStartedAfterAStoppedJobEmptiedTheDisplayLeavesTheReplayCaughtUp) {
    EnterDemoMode();
    WriteFile("MAIN.TAP", "G5.1 R1 A1 M\"Go?\"\nG5.1 R3 M\"Never\"\n");
    int held = -1;
    int stalePosition = -1;
    atPause_ = [&] {
        if (held < 0) {
            const int index = Load(g_SharedMemory, shm::ConsumerIndex);
            void* record = MotionRecordAt(index);
            if (Load(g_SharedMemory, shm::StopRequest) == 0 || Load(record, rec::State) != kRecordReleased) {
                return false;
            }
            // Not yet released when the engine takes the stop in this wait's step.
            held = index;
            stalePosition = Load(record, rec::DisplayPos);
            Store(record, rec::State, kRecordPlanned);
            return false;
        }
        if (GetQueueRunFlag() >= 0) return false;
        // The screen has shown the whole display the job's end wrote; then the record is
        // released, and the next engine step starts it.
        ReplayDisplayRecords(nullptr);
        Store(MotionRecordAt(held), rec::State, kRecordReleased);
        return true;
    };
    ASSERT_TRUE(RunOnThread("MAIN.TAP")) << "the job's end waits for the replay forever; published "
                                         << Load(g_SharedMemory, shm::DisplayPosition) << ", read "
                                         << g_DisplayReadPos.load() << ", written " << DisplayWritePosition();
    ASSERT_GE(held, 0) << "the second line's record never waited in the ring";
    EXPECT_GT(stalePosition, 0);
    EXPECT_FALSE(atPause_) << "the held record was released again";
    EXPECT_EQ(g_JobAbortFlag, 1);
    EXPECT_EQ(FollowUps(), (std::vector<long>{0}));
    EXPECT_FALSE(DisplayRecordPending());
}

}  // namespace
}  // namespace runnertest
