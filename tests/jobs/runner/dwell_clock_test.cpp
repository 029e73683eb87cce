// A dwell takes its programmed time on the card's clock, on the fast card and on the
// plain one alike.
#include "motion/motion_queue.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "runner_fixture.h"

namespace runnertest {
namespace {

class DwellClockTest : public JobRunTest, public ::testing::WithParamInterface<int> {
protected:
    // Card seconds from the job's start until the card has run all of it.
    double SecondsOfJob(const char* name) {
        SetQueueRunFlag(0);
        const double start = CardSeconds();
        EXPECT_EQ(RunJob(name), 0);
        return CardSeconds() - start;
    }
};

TEST_P(DwellClockTest, HalfSecondDwellTakesHalfASecondOfCardTime) {
    Store(g_SharedMemory, shm::FastClock, GetParam());
    WriteFile("SHORT.TAP", "G4 X0.5\n");
    WriteFile("LONG.TAP", "G4 X1\n");
    // The two jobs differ only by the dwell, so their difference is its own time; the
    // engine's interrupts and the end of each job cost the same in both.
    const double shortJob = SecondsOfJob("SHORT.TAP");
    const double longJob = SecondsOfJob("LONG.TAP");
    EXPECT_NEAR(longJob - shortJob, 0.5, 0.04) << "fast clock " << GetParam();
    EXPECT_NEAR(shortJob, 0.5 + 0.3 + 0.06, 0.1) << "the dwell and the end dwells";
}

INSTANTIATE_TEST_SUITE_P(ClockModes, DwellClockTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param != 0 ? "FastCard" : "PlainCard"; });

}  // namespace
}  // namespace runnertest
