// The card link's bring-up steps in start-up order, one by one, on the simulated card and
// without a card; what each leaves in the shared block and what the plug-in then sees.
#include <cstdint>
#include <cstring>

#include "card_link_fixture.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace cardlinktest {
namespace {

using BringUpTest = CardLinkTest;

// Each test drives the global g_DriverLink through the start-up calls and reads the results back
// from g_SharedMemory, the motion ring and the simulated card. The order matters: Open comes
// first, the block has to exist before registers or port addresses can be set up, and the queue
// length has to be set before the ring is allocated. Without a card the same steps succeed, but
// they leave zeroed register references. The helper below compares both space and offset, so a
// right offset in the wrong space still fails.
bool Is(CardRegisterRef ref, int32_t space, int32_t offset) {
    return ref.Space == space && ref.Offset == offset;
}

TEST_F(BringUpTest, WithTheCard) {
    FitSimCard();
    ASSERT_EQ(g_DriverLink.Open(false), motion::kOpenCard);
    EXPECT_EQ(g_DriverLink.CheckVersion(), 1);
    EXPECT_EQ(g_DriverLink.ReadInputs(), 0) << "the plug-in has no block yet";

    // AllocMotionQueue sizes the ring from this global, so it is set before the call. The last
    // test gets 0 from the same call before a length is given.
    g_MotionQueueLength = 64;
    ASSERT_EQ(g_DriverLink.AllocSharedMemory(), 1);
    ASSERT_NE(g_SharedMemory, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(g_SharedMemory) % 64, 0u);
    EXPECT_EQ(g_DriverLink.ReadInputs(), 1) << "the plug-in works on the block handed over";
    ASSERT_EQ(g_DriverLink.AllocMotionQueue(), 1);
    ASSERT_NE(g_MotionRecords, nullptr);
    // Index 63 is the last of the 64 records, so a ring allocated too short would show here.
    EXPECT_EQ(Load(&g_MotionRecords[63], rec::State), 0) << "the whole ring is there, zeroed";

    ASSERT_EQ(g_DriverLink.SetupCardRegisters(), 1);
    const AppDriverSharedMemory* block = g_SharedMemory;
    EXPECT_TRUE(Is(Load(block, shm::IntCtlA), 0, 0x38));
    EXPECT_TRUE(Is(Load(block, shm::IntCtlB), 1, 0x1C));
    EXPECT_TRUE(Is(Load(block, shm::TimerCtl), 1, 0x0C));
    EXPECT_TRUE(Is(Load(block, shm::Counter0), 1, 0x00));
    EXPECT_TRUE(Is(Load(block, shm::Counter1), 1, 0x04));
    EXPECT_TRUE(Is(Load(block, shm::Counter2), 1, 0x08));
    EXPECT_EQ(Load(block, shm::Dio24Space), 5);
    EXPECT_EQ(Load(block, shm::Dio48Space), 6);
    // The on and off words for A differ only in bit 0x1000, those for B only in bit 0. The cast to
    // unsigned matches the literal's type in the comparison.
    EXPECT_EQ(static_cast<uint32_t>(Load(block, shm::IntCtlAOn)), 0xB21F00u);
    EXPECT_EQ(static_cast<uint32_t>(Load(block, shm::IntCtlAOff)), 0xB20F00u);
    EXPECT_EQ(Load(block, shm::IntCtlBOn), 0x21);
    EXPECT_EQ(Load(block, shm::IntCtlBOff), 0x20);

    ASSERT_EQ(g_DriverLink.SetupPortAddresses(), 1);
    EXPECT_EQ(Load(block, shm::InputPortSpace, 0), 1);
    EXPECT_EQ(Load(block, shm::InputPortOffset, 0), 0x10);
    EXPECT_EQ(Load(block, shm::OutputPortSpace, 0), 1);
    EXPECT_EQ(Load(block, shm::OutputPortOffset, 0), 0x14);
    // Of the 16 entries in each table only 0 to 3 are valid after this step; the rest must read 0,
    // so a port beyond them counts as absent.
    for (int port = 0; port < 16; ++port) {
        EXPECT_EQ(Load(block, shm::InputPortValid, port), port < 4 ? 1 : 0) << port;
        EXPECT_EQ(Load(block, shm::OutputPortValid, port), port < 4 ? 1 : 0) << port;
    }

    // Success is 2 for this step, not 1 as for its neighbours.
    EXPECT_EQ(g_DriverLink.ResetCard(), 2);
    EXPECT_EQ(LoadText(block, shm::CardVersionText), "PIC0014Q");
    ASSERT_EQ(g_DriverLink.EnableInterrupt(), 1);
    EXPECT_TRUE(cardkit::IntIsEnabled(g_DriverLink.DeviceHandle()));
    // This is a copy taken once interrupts are enabled; the two registers must hold the "on" words
    // checked in the block above. The start is checked on a fresh State() call, because this copy
    // would not show it.
    const cardsim::SimCardState card = cardkit::SimulatedCard()->State();
    EXPECT_EQ(card.intCtlA, 0xB21F00u);
    EXPECT_EQ(card.intCtlB, 0x21u);
    EXPECT_EQ(g_DriverLink.StartCardInterrupt(), 1);
    EXPECT_TRUE(cardkit::SimulatedCard()->State().interruptsStarted);

    // SetupCardRegisters, SetupPortAddresses and EnableInterrupt add no entry, so they work
    // without a plug-in message. The first ReadInputs is listed although it returned 0: the
    // message went out and was answered with a refusal.
    const std::vector<uint32_t> expected = {kKpIdentify,    kKpCheckVersion, kKpReadInputs,
                                            kKpSharedBlock, kKpReadInputs,   kKpMotionQueue,
                                            kKpResetCard,   kKpStartCardInterrupt};
    EXPECT_EQ(TakeMessages(), expected);
}

TEST_F(BringUpTest, WithoutACardInDemoMode) {
    ASSERT_EQ(g_DriverLink.Open(false), motion::kOpenNoCard);
    EXPECT_EQ(g_DriverLink.CheckVersion(), 1);
    g_MotionQueueLength = 500;
    ASSERT_EQ(g_DriverLink.AllocSharedMemory(), 1);
    ASSERT_EQ(g_DriverLink.AllocMotionQueue(), 1);
    // The fill makes the zero checks below meaningful: a step that skipped a field would leave
    // 0x5A bytes there. It also wipes the demo flag and the queue length, so both are stored again
    // afterwards.
    std::memset(static_cast<void*>(g_SharedMemory), 0x5A, sizeof(AppDriverSharedMemory));
    Store(g_SharedMemory, shm::DemoMode, 1);
    Store(g_SharedMemory, shm::MotionQueueLength, 500);

    ASSERT_EQ(g_DriverLink.SetupCardRegisters(), 1);
    ASSERT_EQ(g_DriverLink.SetupPortAddresses(), 1);
    const AppDriverSharedMemory* block = g_SharedMemory;
    for (CardRegisterRef ref : {Load(block, shm::IntCtlA), Load(block, shm::IntCtlB),
                                Load(block, shm::TimerCtl), Load(block, shm::Counter0),
                                Load(block, shm::Counter1), Load(block, shm::Counter2)}) {
        EXPECT_TRUE(Is(ref, 0, 0));
    }
    EXPECT_EQ(Load(block, shm::Dio24Space), 0);
    EXPECT_EQ(Load(block, shm::Dio48Space), 0);
    EXPECT_EQ(Load(block, shm::InputPortSpace, 0), 0);
    EXPECT_EQ(Load(block, shm::InputPortOffset, 0), 0);
    EXPECT_EQ(Load(block, shm::OutputPortSpace, 0), 0);
    EXPECT_EQ(Load(block, shm::OutputPortOffset, 0), 0);
    // The first four ports stay valid without a card, though their space and offset are zero;
    // index 3 is the last of them.
    EXPECT_EQ(Load(block, shm::InputPortValid, 3), 1);
    EXPECT_EQ(Load(block, shm::OutputPortValid, 3), 1);
    EXPECT_EQ(g_DriverLink.StartDemoMode(), 1);

    // The plug-in runs the ring it was handed: an end marker at the consumer index is taken.
    Store(g_SharedMemory, shm::LoopsPerInterrupt, 50);
    // 499 is the last index of the 500-record ring. The record's state going from 4 to 0 shows
    // that the plug-in consumed it.
    Store(g_SharedMemory, shm::ConsumerIndex, 499);
    Store(&g_MotionRecords[499], rec::State, 4);
    Store(g_SharedMemory, shm::QueueRunFlag, 1);
    EXPECT_EQ(g_DriverLink.SimulateInterrupt(), 1);
    EXPECT_EQ(Load(&g_MotionRecords[499], rec::State), 0);
    EXPECT_EQ(Load(block, shm::QueueRunFlag), -1) << "the run ended at the marker";

    EXPECT_EQ(g_DriverLink.EnableInterrupt(), 0) << "no card behind the stand-by description";
}

TEST_F(BringUpTest, ClockSelectBitsFollowTheTimerInUse) {
    struct Case {
        int32_t feedTimer;
        int32_t freqCounters;
        int32_t clockMode;
        int bits;
    };
    // With the feed timer on and the counters off, the clock mode picks the bits: 0 gives 2048, 2
    // gives 3072, 3 gives 1024, and 4 or -1 give none. With the feed timer off the mode has no
    // say: mode 2 gives 0, or 2048 once the frequency counters are on.
    const Case cases[] = {
        {0, 0, 2, 0},    {0, 1, 2, 2048}, {1, 0, 0, 2048}, {1, 1, 1, 2048},
        {1, 0, 2, 3072}, {1, 0, 3, 1024}, {1, 0, 4, 0},    {1, 0, -1, 0},
    };
    FitSimCard();
    BringUpToBuffers(false);
    for (const Case& c : cases) {
        Store(g_SharedMemory, shm::FeedTimerEnabled, c.feedTimer);
        Store(g_SharedMemory, shm::FreqCountersEnabled, c.freqCounters);
        Store(g_SharedMemory, shm::TimerClockMode, c.clockMode);
        EXPECT_EQ(g_DriverLink.ClockSelectBits(), c.bits);
        ASSERT_EQ(g_DriverLink.SetupCardRegisters(), 1);
        // For 3072 the words are 0xC21 and 0xC20: the select bits are merged into both, so
        // switching the interrupt off keeps the clock selection.
        EXPECT_EQ(Load(g_SharedMemory, shm::IntCtlBOn), c.bits | 0x21);
        EXPECT_EQ(Load(g_SharedMemory, shm::IntCtlBOff), c.bits | 0x20);
    }
}

TEST_F(BringUpTest, StepsThatNeedTheBlockRefuseWithoutIt) {
    FitSimCard();
    ASSERT_EQ(g_DriverLink.Open(false), motion::kOpenCard);
    // The card is open here, so the missing block is the reason for the zeros that follow.
    EXPECT_EQ(g_DriverLink.SetupCardRegisters(), 0);
    EXPECT_EQ(g_DriverLink.SetupPortAddresses(), 0);
    EXPECT_EQ(g_DriverLink.SendCardCommand(225, 0, 0, 0), 0);
    EXPECT_EQ(g_DriverLink.AllocMotionQueue(), 0) << "a ring of no records";
    g_MotionQueueLength = 64;
    ASSERT_EQ(g_DriverLink.AllocSharedMemory(), 1);
    EXPECT_EQ(g_DriverLink.AllocSharedMemory(), 0) << "one block at a time";
}

}  // namespace
}  // namespace cardlinktest
