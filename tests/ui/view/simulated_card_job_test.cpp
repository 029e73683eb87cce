// The running controller on the simulated card, its clock on wall time as in the program:
// a typed line moves the card's step lines to its end, and Esc stops a long one.
#include <cmath>
#include <cstdlib>
#include <string>

#include "data/settings/settings.h"
#include "platform/cardsim/sim_card.h"
#include "ui/run_stop_fixture.h"

namespace uitest {
namespace {

using namespace std::chrono_literals;

std::string SimCardWithoutDemoMode(std::string settings) {
    for (size_t at = settings.find("DEMOMODE="); at != std::string::npos; at = settings.find("DEMOMODE=")) {
        const size_t end = settings.find('\n', at);
        settings.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
    }
    return settings;
}

class SimulatedCardJobTest : public RunStopTest {
protected:
    void BeforeStart() override {
        setenv(cardsim::kSimCardVariable, "1", 1);
        folder_.Write("machine/MORVEX.INI", SimCardWithoutDemoMode(ReadExample("MORVEX.INI")));
        options_.startup.cardClockByHand = false;
    }
    void TearDown() override {
        RunStopTest::TearDown();
        unsetenv(cardsim::kSimCardVariable);
    }

    // The drives are wired as the settings invert the direction lines, so the card counts
    // a move in the plus direction as plus.
    void WireDrivesAsConfigured() {
        ASSERT_NE(cardkit::SimulatedCard(), nullptr);
        cardkit::SimulatedCard()->SetDirectionInversion(static_cast<uint8_t>(Block(shm::DirInvertMask)));
    }
    static cardsim::SimCardState Card() { return cardkit::SimulatedCard()->State(); }
    // The first axis drives step line 0.
    static int64_t CardXSteps() { return Card().lines[0].position; }
    static int StepsFor(double units) { return static_cast<int>(std::lround(units * g_StepsPerUnit[0])); }
    // The card runs the ticks the engine has sent it.
    bool UntilCardFifoEmpty() {
        return ProcessEventsUntil([] { return Card().fifoFill == 0; });
    }
};

TEST_F(SimulatedCardJobTest, ATypedLineMovesTheCardToItsEnd) {
    Watchdog watchdog(120s);
    ASSERT_EQ(g_DemoFlag, 0) << "the card was found, so no demo mode";
    WireDrivesAsConfigured();
    const uint64_t before = Card().interruptsDelivered;
    EXPECT_TRUE(ProcessEventsUntil([before] { return Card().interruptsDelivered > before + 10; }))
        << "the card's clock runs and it keeps raising interrupts while idle";
    EXPECT_FALSE(Card().inReset) << "the engine's output word keeps the run line on";

    TypeAndRun("G1 X2 F600");
    ASSERT_TRUE(UntilJobsEnded());
    ASSERT_TRUE(UntilCardFifoEmpty());
    EXPECT_EQ(XSteps(), StepsFor(2));
    EXPECT_EQ(CardXSteps(), StepsFor(2));
    EXPECT_EQ(Card().lines[0].lostSteps, 0u);
    EXPECT_EQ(Block(shm::QueueRunFlag), 0);
    EXPECT_FALSE(JobRunning());
}

TEST_F(SimulatedCardJobTest, EscStopsARunningJobShortOfItsEnd) {
    Watchdog watchdog(120s);
    WireDrivesAsConfigured();
    TypeAndRun("G1 X100 F600");
    ASSERT_TRUE(ProcessEventsUntil([] { return CardXSteps() > 0; })) << "the card steps";
    Key(Qt::Key_Escape);
    ASSERT_TRUE(UntilJobsEnded()) << "the stop ends the job";
    ASSERT_TRUE(UntilCardFifoEmpty());
    EXPECT_TRUE(ListShows("Aborted - Aborted By User"));
    const int64_t stoppedAt = CardXSteps();
    EXPECT_LT(stoppedAt, StepsFor(100));
    EXPECT_EQ(XSteps(), stoppedAt) << "the engine counted what the card stepped";
    const uint64_t interrupts = Card().interruptsDelivered;
    ASSERT_TRUE(ProcessEventsUntil([interrupts] { return Card().interruptsDelivered > interrupts + 10; }));
    EXPECT_EQ(CardXSteps(), stoppedAt) << "nothing moves after the stop";
}

}  // namespace
}  // namespace uitest
