// Opening and closing the card: with the card, without one, with demo mode wanted, and
// opens that fail or come twice.
#include <cstdlib>
#include <string>

#include "card_link_fixture.h"

namespace cardlinktest {
namespace {

using OpenTest = CardLinkTest;

// Opens and closes the link under each mix of fitted card and wanted demo mode, and checks which
// resource description it ends up with. The helper below recognises the stand-by description by
// its three items: an ISA bus entry and two I/O ranges, at 0x100 and 0x108. The tests also call
// the toolkit's DriverClose directly: a failing result shows that the link has already given up
// its use of the toolkit.
bool IsStandby(const cardkit::CardDescription& card) {
    return card.itemCount == 3 && card.items[0].kind == cardkit::kItemBus &&
           card.items[0].busType == cardkit::kBusIsa && card.items[1].kind == cardkit::kItemIo &&
           card.items[1].address == 0x100 && card.items[1].length == 32 &&
           card.items[1].bar == 0 && card.items[2].kind == cardkit::kItemIo &&
           card.items[2].address == 0x108 && card.items[2].length == 32 && card.items[2].bar == 1;
}

TEST_F(OpenTest, OpensOnTheCardOrTheStandbyDescription) {
    struct Case {
        bool cardFitted;
        bool demoWanted;
        int result;
        bool standby;
    };
    // In the last row the result and the description part ways: Open reports the card as present,
    // but demo mode still puts the link on the stand-by description.
    const Case cases[] = {
        {true, false, motion::kOpenCard, false},
        {false, false, motion::kOpenNoCard, true},
        {false, true, motion::kOpenNoCard, true},
        {true, true, motion::kOpenCard, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "card " << c.cardFitted << " demo " << c.demoWanted);
        if (c.cardFitted) {
            FitSimCard();
        } else {
            unsetenv(cardsim::kSimCardVariable);
        }
        ASSERT_EQ(g_DriverLink.Open(c.demoWanted), c.result);
        EXPECT_TRUE(g_DriverLink.IsOpen());
        EXPECT_EQ(IsStandby(g_DriverLink.Card()), c.standby);
        EXPECT_EQ(g_DriverLink.DeviceIsPci(), !c.standby);
        EXPECT_EQ(g_DriverLink.Identity().version, 100);
        EXPECT_EQ(std::string(g_DriverLink.Identity().text), "Morvex Driver v1.00");
        const auto sent = TakeSent();
        // Opening sends exactly one message, the identify request, and the plug-in answers it with
        // 1.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].message, kKpIdentify);
        EXPECT_EQ(sent[0].result, 1u);

        EXPECT_EQ(g_DriverLink.CheckVersion(), 1);
        EXPECT_EQ(g_DriverLink.Close(), 1);
        EXPECT_FALSE(g_DriverLink.IsOpen());
        EXPECT_NE(cardkit::DriverClose(), kKpStatusOk) << "the close ended the toolkit's use";
        StartClean();
    }
}

TEST_F(OpenTest, ASecondOpenFailsAndLeavesTheFirstInUse) {
    FitSimCard();
    ASSERT_EQ(g_DriverLink.Open(false), motion::kOpenCard);
    // Kept to show that the refused second open neither replaces nor closes the device in use.
    cardkit::Device* device = g_DriverLink.DeviceHandle();
    EXPECT_EQ(g_DriverLink.Open(false), motion::kOpenFailed);
    EXPECT_EQ(g_DriverLink.DeviceHandle(), device);
    EXPECT_EQ(g_DriverLink.CheckVersion(), 1);
    EXPECT_EQ(g_DriverLink.Close(), 1);
    EXPECT_EQ(g_DriverLink.Close(), 0) << "nothing left to close";
}

TEST_F(OpenTest, AFailedOpenLeavesNothingOpen) {
    cardkit::OpenOptions nowhere;
    // Replaces the folder given by StartClean, so the plug-in cannot be loaded and Open fails
    // before any message is sent.
    nowhere.pluginFolder = "/nonexistent";
    g_DriverLink.SetToolkitOptions(nowhere);
    EXPECT_EQ(g_DriverLink.Open(false), motion::kOpenFailed);
    EXPECT_FALSE(g_DriverLink.IsOpen());
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_NE(cardkit::DriverClose(), kKpStatusOk) << "the toolkit's use ended with the failure";
    EXPECT_EQ(g_DriverLink.Close(), 0);
    EXPECT_EQ(g_DriverLink.CheckVersion(), 0) << "no device, no plug-in answer";
    EXPECT_TRUE(TakeMessages().empty());
}

}  // namespace
}  // namespace cardlinktest
