// The plug-in messages each wrapper sends, and the card command and port mailboxes.
#include <vector>

#include "card_link_fixture.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace cardlinktest {
namespace {

using MessagesTest = CardLinkTest;

// Checks the traffic from the link to the plug-in at two depths. The first test calls each
// parameterless wrapper through a member pointer and compares the single message number recorded.
// The second follows a card command from the shared block through the plug-in to the simulated
// card's own log. Both need the block and the card registers set up first, and both drop the
// bring-up messages before measuring.
TEST_F(MessagesTest, EachWrapperSendsItsMessage) {
    struct Case {
        int (CDriverMessage::*send)();
        uint32_t message;
    };
    // The numbers are written out instead of using the named constants, so renumbering a constant
    // by mistake makes a row fail.
    const Case cases[] = {
        {&CDriverMessage::SetupDio48H, 7},
        {&CDriverMessage::SetupDio24H, 8},
        {&CDriverMessage::StartDemoMode, 9},
        {&CDriverMessage::SimulateInterrupt, 10},
        {&CDriverMessage::ProgramStepTimers, 11},
        {&CDriverMessage::LoadCounter0, 12},
        {&CDriverMessage::StartFrequencyCounters, 13},
        {&CDriverMessage::ReadFrequencyCounters, 14},
        {&CDriverMessage::StartTimerOutput, 15},
        {&CDriverMessage::ResetEngineState, 18},
        {&CDriverMessage::RefreshOutputs, 19},
        {&CDriverMessage::ReadInputs, 21},
        {&CDriverMessage::ShutdownCard, 22},
        {&CDriverMessage::StartFrequencyOutput, 28},
        {&CDriverMessage::UpdateFrequencyOutput, 29},
        {&CDriverMessage::StartPwmOutput, 30},
        {&CDriverMessage::UpdatePwmOutput, 31},
        {&CDriverMessage::StartCardInterrupt, 34},
    };
    BringUpToBuffers(true);
    ASSERT_EQ(g_DriverLink.SetupCardRegisters(), 1);
    TakeMessages();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ((g_DriverLink.*c.send)(), 1);
        EXPECT_EQ(TakeMessages(), std::vector<uint32_t>{c.message});
    }
}

TEST_F(MessagesTest, TheCardCommandMailboxReachesTheCard) {
    FitSimCard();
    BringUpToBuffers(false);
    ASSERT_EQ(g_DriverLink.SetupCardRegisters(), 1);
    ASSERT_EQ(g_DriverLink.SetupPortAddresses(), 1);
    ASSERT_EQ(g_DriverLink.ResetCard(), 2);
    cardsim::SimCard* card = cardkit::SimulatedCard();
    // Clears what the reset left in the log, so the two commands below are the only entries.
    card->ClearLogs();
    TakeMessages();

    // Mode 2 sends the code with value and extra. The block keeps the full 0x1234, but the card
    // receives only the low byte, 0x34.
    EXPECT_EQ(g_DriverLink.SendCardCommand(232, 2, 0x1234, 0x56), 1);
    EXPECT_EQ(g_DriverLink.SendCardCommand(232, 0, 0x1234, 0x56), 1);
    const std::vector<uint32_t> twice = {kKpSendCardCommand, kKpSendCardCommand};
    EXPECT_EQ(TakeMessages(), twice);
    EXPECT_EQ(Load(g_SharedMemory, shm::CardCommandValue), 0x1234);
    const auto commands = card->CommandLog();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].code, 232);
    EXPECT_TRUE(commands[0].hasValue && commands[0].value == 0x34);
    EXPECT_TRUE(commands[0].hasExtra && commands[0].extra == 0x56);
    EXPECT_EQ(commands[1].code, 232);
    EXPECT_FALSE(commands[1].hasValue || commands[1].hasExtra) << "mode 0: the code alone";
}

}  // namespace
}  // namespace cardlinktest
