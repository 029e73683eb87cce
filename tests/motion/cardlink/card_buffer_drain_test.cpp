// The card's buffer-empty answer through the card command message, and the wait on it
// with the card clock stepped by hand.
#include <vector>

#include "data/state/run_state.h"
#include "card_link_fixture.h"
#include "motion/cardlink/card_buffer_drain.h"
#include "motion/motion_queue.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace cardlinktest {
namespace {

// Sends step ticks to a simulated card and checks what it reports about its buffer. The card's
// clock moves only when a test advances it or when the wait calls its pause function, which the
// fixture replaces with StepCard. A wait therefore takes simulated time, and the pause count shows
// whether it waited at all.
constexpr double kPauseSeconds = 0.0005;
cardsim::SimCard* g_card = nullptr;
int g_pauses = 0;

// Takes no arguments, so the card and the counter have to be globals.
void StepCard() {
    ++g_pauses;
    g_card->AdvanceSeconds(kPauseSeconds);
}

class CardBufferDrainTest : public CardLinkTest {
protected:
    void SetUp() override {
        CardLinkTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // before the card is used.
        if (HasFatalFailure()) return;
        FitSimCard();
        BringUpToBuffers(false);
        ASSERT_EQ(g_DriverLink.SetupCardRegisters(), 1);
        ASSERT_EQ(g_DriverLink.SetupPortAddresses(), 1);
        ASSERT_EQ(g_DriverLink.ResetCard(), 2);
        g_card = cardkit::SimulatedCard();
        // The reset's own settings go through the FIFO too.
        g_card->AdvanceSeconds(0.01);
        // Tests count on an empty FIFO, or their tick and pulse counts would include the reset's
        // leftovers.
        ASSERT_EQ(g_card->State().fifoFill, 0u);
        savedPause_ = g_MotionQueuePause;
        g_MotionQueuePause = StepCard;
        g_pauses = 0;
    }
    void TearDown() override {
        g_MotionQueuePause = savedPause_;
        g_AppRunning = 1;
        g_card = nullptr;
        CardLinkTest::TearDown();
    }

    // Ticks that pulse step line 0, one card command message each.
    static void SendTicks(int count) {
        for (int i = 0; i < count; ++i) ASSERT_EQ(g_DriverLink.SendCardCommand(0x01, 0, 0, 0), 1);
    }

    MotionQueuePauseFunction savedPause_ = nullptr;
};

TEST_F(CardBufferDrainTest, TheCardSaysWhenEveryTickSentIsPulsed) {
    EXPECT_EQ(g_DriverLink.QueryCardBufferEmpty(), 1);
    SendTicks(5);
    // Throws away the five tick messages, so the next take holds only what the query sent.
    TakeMessages();
    EXPECT_EQ(g_DriverLink.QueryCardBufferEmpty(), 0);
    EXPECT_EQ(TakeMessages(), std::vector<uint32_t>{kKpSendCardCommand}) << "one information-bit read";
    EXPECT_EQ(Load(g_SharedMemory, shm::CardAnswerState, 0), 1) << "the answer is in";
    g_card->AdvanceSeconds(0.01);
    EXPECT_EQ(g_DriverLink.QueryCardBufferEmpty(), 1);
    // Exactly the five ticks sent: asking the card adds no pulse.
    EXPECT_EQ(g_card->State().lines[0].pulses, 5);
}

// Without a card to ask, or with one that never answers, there is nothing to wait for.
TEST_F(CardBufferDrainTest, NoCardOrNoAnswerCannotTell) {
    // With ticks still queued a working card would answer 0, so -1 can only mean that there was no
    // answer.
    SendTicks(5);
    g_card->SetFaults(cardsim::kFaultNeverAcknowledge);
    EXPECT_EQ(g_DriverLink.QueryCardBufferEmpty(), -1) << "never acknowledges";
    EXPECT_TRUE(WaitCardBufferEmpty());
    EXPECT_EQ(g_pauses, 0);
    g_card->SetFaults(0);
    Store(g_SharedMemory, shm::DemoMode, 1);
    TakeMessages();
    EXPECT_EQ(g_DriverLink.QueryCardBufferEmpty(), -1) << "demo mode";
    EXPECT_TRUE(TakeMessages().empty()) << "nothing is sent in demo mode";
}

TEST_F(CardBufferDrainTest, TheWaitEndsOnceTheCardHasRunDry) {
    SendTicks(20);  // 20 ms at the card's start period
    EXPECT_TRUE(WaitCardBufferEmpty());
    EXPECT_EQ(g_card->State().fifoFill, 0u);
    EXPECT_EQ(g_card->State().lines[0].pulses, 20);
    // At 1 ms a tick and 0.5 ms a pause, 20 ticks need about 40 pauses; the bound is loose on
    // purpose.
    EXPECT_GT(g_pauses, 10) << "the ticks took card time";
}

TEST_F(CardBufferDrainTest, AStopOrTheProgramsCloseEndsTheWait) {
    struct Case {
        const char* name;
        int32_t runFlag;
        int appRunning;
    };
    // Either condition alone ends the wait: a run flag of -3 with the program running, or a
    // cleared running flag with the run flag at 0.
    const Case cases[] = {{"stop", -3, 1}, {"close", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendTicks(5);
        SetQueueRunFlag(c.runFlag);
        g_AppRunning = c.appRunning;
        g_pauses = 0;
        // False tells an ended wait from a drained card; ticks are still in the FIFO and no pause
        // was taken.
        EXPECT_FALSE(WaitCardBufferEmpty());
        EXPECT_EQ(g_pauses, 0);
        EXPECT_GT(g_card->State().fifoFill, 0u);
        SetQueueRunFlag(0);
        g_AppRunning = 1;
        // Runs the five leftover ticks out, about 5 ms, so the next case starts with an empty
        // card.
        g_card->AdvanceSeconds(0.01);
    }
}

}  // namespace
}  // namespace cardlinktest
