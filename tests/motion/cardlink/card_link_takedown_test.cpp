// The exit's card take-down: reverse order, each step only when its bring-up succeeded,
// and a card-stop command that is given up on when the plug-in keeps refusing it.
#include <vector>

#include "card_link_fixture.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace cardlinktest {
namespace {

// The tests bring the card link up, leave in g_CardStartFlags which steps count as done, and let
// TakeDownCard work from that. They then compare the exact messages sent and check that the shared
// pointers are null or the simulated card has stopped. CloseCardLink comes last, because the
// device handle is still needed until then. The braces fill CardStartFlags in its declaration
// order, which is not BringUp's order of steps: {1, 0, 1, 1, 0} still frees the motion queue.
constexpr CardStartFlags kAllFlags{1, 1, 1, 1, 1};

class TakeDownTest : public CardLinkTest {
protected:
    // Start-up's card steps as far as `flags` says they succeeded; demo mode without a card.
    void BringUp(bool demo, const CardStartFlags& flags) {
        // The simulated card has to be in place before Open looks for one.
        if (!demo) {
            FitSimCard();
        }
        ASSERT_NE(g_DriverLink.Open(demo), motion::kOpenFailed);
        ASSERT_EQ(g_DriverLink.CheckVersion(), 1);
        // Set before AllocMotionQueue, which is given no length of its own.
        g_MotionQueueLength = 64;
        if (flags.sharedMemoryAllocated != 0) {
            ASSERT_EQ(g_DriverLink.AllocSharedMemory(), 1);
            Store(g_SharedMemory, shm::DemoMode, demo ? 1 : 0);
        }
        if (flags.motionQueueAllocated != 0) {
            ASSERT_EQ(g_DriverLink.AllocMotionQueue(), 1);
        }
        if (flags.cardRegistersSet != 0) {
            ASSERT_EQ(g_DriverLink.SetupCardRegisters(), 1);
            ASSERT_EQ(g_DriverLink.SetupPortAddresses(), 1);
        }
        if (flags.chipStarted != 0) {
            // Success is 2 here, unlike the 1 of the other steps.
            ASSERT_EQ(g_DriverLink.ResetCard(), 2);
        }
        if (flags.interruptEnabled != 0) {
            ASSERT_EQ(g_DriverLink.EnableInterrupt(), 1);
            ASSERT_EQ(g_DriverLink.StartCardInterrupt(), 1);
        }
        // Stored only after the steps have run, since TakeDownCard reads it to choose what to
        // undo. The bring-up's messages are then dropped so that the tests see the take-down
        // alone.
        g_CardStartFlags = flags;
        TakeMessages();
    }
};

TEST_F(TakeDownTest, EveryStepInReverseAfterAFullStart) {
    BringUp(false, kAllFlags);
    TakeDownCard();
    // The order is exact: the shared block is freed before the motion queue, although BringUp
    // allocates it first.
    const std::vector<uint32_t> expected = {kKpShutdownCard, kKpSendCardCommand,
                                            kKpFreeSharedBlock, kKpFreeMotionQueue};
    EXPECT_EQ(TakeMessages(), expected);
    const cardsim::SimCardState card = cardkit::SimulatedCard()->State();
    EXPECT_FALSE(card.interruptsStarted) << "225 alone stops the card interrupting";
    EXPECT_EQ(card.intCtlA, 0xB20F00u);
    EXPECT_EQ(card.intCtlB, 0x20u);
    // Switching the interrupt off leaves no entry in the message list, so it is checked through
    // the handle, while the link is still open.
    EXPECT_FALSE(cardkit::IntIsEnabled(g_DriverLink.DeviceHandle()));
    EXPECT_EQ(g_SharedMemory, nullptr);
    EXPECT_EQ(g_MotionRecords, nullptr);
    EXPECT_EQ(g_CardStartFlags.chipStarted, 0);

    EXPECT_EQ(CloseCardLink(), 1);
    EXPECT_FALSE(g_DriverLink.IsOpen());
}

TEST_F(TakeDownTest, OnlyTheStepsWhoseBringUpSucceeded) {
    struct Case {
        const char* start;
        bool demo;
        CardStartFlags flags;
        std::vector<uint32_t> messages;
    };
    const std::vector<uint32_t> shutDownAndFree = {kKpShutdownCard, kKpFreeSharedBlock,
                                                   kKpFreeMotionQueue};
    // The names describe start-ups that the flags imitate: BringUp makes Open and CheckVersion
    // succeed in every row, even "version refused". The first two rows share their flags, showing
    // that a demo start and a failed chip reset are taken down alike. No row sets the last flag,
    // and none expects a card command.
    const Case cases[] = {
        {"demo mode", true, {1, 0, 1, 1, 0}, shutDownAndFree},
        {"chip reset failed", false, {1, 0, 1, 1, 0}, shutDownAndFree},
        {"ring not allocated", false, {1, 0, 0, 0, 0}, {kKpFreeSharedBlock}},
        {"version refused", false, {0, 0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        BringUp(c.demo, c.flags);
        TakeDownCard();
        EXPECT_EQ(TakeMessages(), c.messages);
        EXPECT_EQ(g_SharedMemory, nullptr);
        EXPECT_EQ(g_MotionRecords, nullptr);
        EXPECT_EQ(CloseCardLink(), 1);
        // SetUp runs once per test, not per row, so the state is reset here before the next
        // BringUp.
        StartClean();
    }
}

TEST_F(TakeDownTest, ACardStopTheLinkKeepsRefusingIsGivenUpOn) {
    BringUp(false, kAllFlags);
    ASSERT_EQ(g_DriverLink.DisableInterrupt(), 1);
    // The plug-in forgets the block behind the card link's back, so it refuses message 17
    // (with the interrupt off: the engine needs the block).
    uint32_t result = 0;
    ASSERT_EQ(cardkit::CallKerPlug(g_DriverLink.DeviceHandle(), kKpFreeSharedBlock, nullptr,
                                   &result),
              kKpStatusOk);
    // Replaces the flags BringUp left. The second is 0, as the interrupt is already off; with the
    // fourth at 0 no kKpShutdownCard is expected, so the refused stop command comes first in the
    // list.
    g_CardStartFlags = {1, 0, 1, 0, 1};
    TakeDownCard();
    const auto sent = TakeSent();
    // The refused tries fill indexes 0 to kCardStopTries - 1 and the two frees follow. The direct
    // CallKerPlug above is not in this list. The size is asserted first because the checks below
    // index into it.
    ASSERT_EQ(sent.size(), static_cast<size_t>(motion::kCardStopTries) + 2);
    for (int i = 0; i < motion::kCardStopTries; ++i) {
        EXPECT_EQ(sent[i].message, kKpSendCardCommand);
        EXPECT_EQ(sent[i].result, 0u);
    }
    EXPECT_EQ(sent[motion::kCardStopTries].message, kKpFreeSharedBlock) << "the exit went on";
    EXPECT_EQ(sent[motion::kCardStopTries + 1].message, kKpFreeMotionQueue);
    EXPECT_EQ(CloseCardLink(), 1);
}

}  // namespace
}  // namespace cardlinktest
