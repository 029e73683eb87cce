// The continue delay (CONTDELAY=) after a pause: Enter returns at once and the screen keeps
// turning while the delay runs, and Esc inside the delay cancels the resume for good.
#include "data/settings/settings_motion.h"
#include "motion/scheduled_resume.h"
#include "ui/run_stop_fixture.h"

namespace uitest {
namespace {

using namespace std::chrono_literals;

// The value of shm::RunState that the tests take as paused.
constexpr int kPaused = 11;
// Long against the five 10 ms beats counted inside it, so these finish well before the delay does.
constexpr auto kDelay = 2s;

class ContinueDelayTest : public RunStopTest {
protected:
    void BeforeStart() override { saved_ = g_ContinueDelay; }
    void TearDown() override {
        // The base tears down first, and only then does the global get its old value back.
        RunStopTest::TearDown();
        g_ContinueDelay = saved_;
    }
    // A job paused and at rest, its pause outputs taken.
    void PauseASlowJob() {
        TypeAndRun("G1 X5 F10");
        ASSERT_TRUE(UntilRingRuns());
        Key(Qt::Key_Space);
        ASSERT_TRUE(ProcessEventsUntil([] { return Block(shm::RunState) == kPaused; }));
    }

    int saved_ = 0;
};

TEST_F(ContinueDelayTest, EnterReturnsAtOnceAndTheScreenTurnsWhileTheDelayRuns) {
    Watchdog watchdog(120s);
    PauseASlowJob();
    // The global is a plain int in milliseconds, so 2 s is stored as 2000. It is set after the
    // pause and before the Enter that uses it.
    g_ContinueDelay = static_cast<int>(std::chrono::milliseconds(kDelay).count());
    const int pausedAt = XSteps();

    Key(Qt::Key_Return);
    EXPECT_EQ(Block(shm::RunState), kPaused) << "the delay was not waited on the screen's thread";
    EXPECT_TRUE(ResumeScheduled());
    int fired = 0;
    QTimer beat;
    // A timer fires only while the event loop turns, so five beats prove that the screen's thread
    // is not held.
    QObject::connect(&beat, &QTimer::timeout, [&fired] { ++fired; });
    beat.start(10);
    EXPECT_TRUE(ProcessEventsUntil([&fired] { return fired >= 5; }));
    EXPECT_EQ(Block(shm::RunState), kPaused) << "still inside the delay";
    EXPECT_EQ(XSteps(), pausedAt);

    ASSERT_TRUE(ProcessEventsUntil([] { return !ResumeScheduled(); })) << "the delay ends";
    ASSERT_TRUE(UntilJobsEnded()) << "and the job resumes to its end";
    // One step of tolerance allows for rounding the end position to whole steps.
    EXPECT_NEAR(XSteps(), 5 * g_StepsPerUnit[0], 1) << "resumed to the line's end";
}

TEST_F(ContinueDelayTest, EscInsideTheDelayCancelsTheResume) {
    Watchdog watchdog(120s);
    PauseASlowJob();
    g_ContinueDelay = static_cast<int>(std::chrono::milliseconds(kDelay).count());
    const int pausedAt = XSteps();

    Key(Qt::Key_Return);
    // Taken after Enter has returned, so waiting until this moment covers the delay that Enter
    // began.
    const auto delayEnds = std::chrono::steady_clock::now() + kDelay;
    ASSERT_TRUE(ResumeScheduled());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(ResumeScheduled()) << "the stop cancelled the waiting resume";
    ASSERT_TRUE(UntilJobsEnded());
    EXPECT_TRUE(ListShows("Aborted - Aborted By User"));

    // Waits past the moment the resume would have fired, then 50 ms more, so that a resume that
    // survived the stop would have had time to move the axis.
    ASSERT_TRUE(ProcessEventsUntil([delayEnds] { return std::chrono::steady_clock::now() > delayEnds; }));
    ProcessEventsFor(50);
    EXPECT_EQ(XSteps(), pausedAt) << "the machine never moved again";
    EXPECT_EQ(Block(shm::QueueRunFlag), 0);
    EXPECT_NE(Block(shm::RunState), 3) << "no resume reached the engine";
}

}  // namespace
}  // namespace uitest
