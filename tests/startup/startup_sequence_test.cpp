// Start-up from the program folder to the main window, in demo mode and on the simulated
// card: the progress log line by line, the screen's steps, the card flags and the block.
#include <algorithm>
#include <filesystem>
#include <vector>

#include <gmock/gmock.h>

#include "data/settings/settings_laser.h"
#include "data/settings/settings_screen.h"
#include "data/settings/settings_startup.h"
#include "motion/cardlink/card_link.h"
#include "motion/record_writers.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/cardkit/cardkit.h"
#include "platform/cardsim/sim_card.h"
#include "startup_fixture.h"

namespace startuptest {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::Not;

// Compares the five start flags in one call, in the order shared memory, interrupt, motion queue,
// registers, chip. The result is a single bool, so a failure doesn't say which flag differed.
bool FlagsAre(const CardStartFlags& f, int shared, int interrupt, int queue, int registers,
              int chip) {
    return f.sharedMemoryAllocated == shared && f.interruptEnabled == interrupt &&
           f.motionQueueAllocated == queue && f.cardRegistersSet == registers &&
           f.chipStarted == chip;
}

TEST_F(StartupTest, DemoModeFromTheSettingsReachesTheMainWindow) {
    WriteFile("MORVEX.INI", kDemoIni);
    ASSERT_TRUE(Start()) << ::testing::PrintToString(BoxTexts());

    // The whole log is compared, so an added, missing or reordered progress line fails here.
    EXPECT_EQ(LogLines(), DemoStartLog());
    const std::vector<std::string> steps = {"splash", "close splash", "create",
                                            "title Morvex Controller", "show"};
    // The order is part of the check: the splash is closed before the main window is created, and
    // the window gets its title before it is shown.
    EXPECT_EQ(screen_.calls, steps);
    EXPECT_THAT(BoxTexts(), Not(Contains(HasSubstr("PCI card"))))
        << "demo mode from the file asks nothing";
    // Demo mode still allocates both buffers and sets the registers; only the interrupt and chip
    // flags stay 0.
    EXPECT_TRUE(FlagsAre(g_CardStartFlags, 1, 0, 1, 1, 0));
    EXPECT_EQ(Load(g_SharedMemory, shm::DemoMode), 1);
    // The queue length is held twice, in the shared block and in a global, and the two must agree.
    EXPECT_EQ(Load(g_SharedMemory, shm::MotionQueueLength), app::kDemoMotionQueueLength);
    EXPECT_EQ(g_MotionQueueLength, app::kDemoMotionQueueLength);
    EXPECT_EQ(Load(g_SharedMemory, shm::TickClock), 1'093'984);
    EXPECT_EQ(g_StartupJobFile.state, 0);
}

TEST_F(StartupTest, OnTheSimulatedCardTheChipAndInterruptsStart) {
    FitSimCard();
    WriteFile("MORVEX.INI", kCardIni);
    ASSERT_TRUE(Start()) << ::testing::PrintToString(BoxTexts());

    // The card's log is derived from the demo log: the demo line goes, and five card lines replace
    // the ISR simulation line. Both texts must be present in DemoStartLog, because erasing at
    // end() is undefined.
    std::vector<std::string> expected = DemoStartLog();
    const auto demoLine = std::find(expected.begin(), expected.end(), "Setting up for demo mode...\n");
    expected.erase(demoLine);
    // Searched only after the first erase, which invalidates iterators at and behind the removed
    // line; an earlier result could dangle.
    const auto isr =
        std::find(expected.begin(), expected.end(), "Starting demo mode ISR simulation..\n");
    const std::vector<std::string> cardLines = {
        "Starting Pic33 chip...\n", "Pic33 init OK, with reset.\n",
        "Initializing laser variables...\n", "Initializing timer and D/A IO functions...\n",
        "Starting ISR...\n"};
    // erase returns the position after the removed line, so the card lines land in its place and
    // the lines behind it keep their order.
    expected.insert(expected.erase(isr), cardLines.begin(), cardLines.end());
    EXPECT_EQ(LogLines(), expected);

    EXPECT_TRUE(FlagsAre(g_CardStartFlags, 1, 1, 1, 1, 1));
    EXPECT_EQ(Load(g_SharedMemory, shm::DemoMode), 0);
    EXPECT_EQ(Load(g_SharedMemory, shm::MotionQueueLength), app::kMaxMotionQueueLength);
    // Version 14 is what brings the laser clock factor to 1 and the probe engine to 1 below;
    // version 13 would leave the factor at 8.
    EXPECT_EQ(Load(g_SharedMemory, shm::CardFirmwareVersion), 14);
    EXPECT_EQ(g_LaserClockFactor, 1);
    EXPECT_EQ(g_ProbeEngineVar, 1);
    EXPECT_EQ(g_PendingLaserId, -1);
    EXPECT_TRUE(cardkit::SimulatedCard()->State().interruptsStarted);
    EXPECT_TRUE(cardkit::IntIsEnabled(g_DriverLink.DeviceHandle()));
    const std::vector<uint32_t> messages = TakeMessages();
    EXPECT_EQ(messages.back(), kKpVectorLaserOff) << "the laser-off message is always sent";
}

// The settings are those of the card test, but no simulated card is fitted. The answer is queued
// before Start because the question comes up while Start runs.
TEST_F(StartupTest, NoCardAsksOnceAndOkRunsInDemoMode) {
    WriteFile("MORVEX.INI", kCardIni);
    prompt_.QueueAnswer(platform::BoxAnswer::Ok);
    ASSERT_TRUE(Start());
    const auto boxes = prompt_.Boxes();
    // Stops the test here on an empty list, since boxes[0] is read below.
    ASSERT_FALSE(boxes.empty());
    EXPECT_THAT(BoxTexts(), Contains(HasSubstr("PCI card")).Times(1));
    const auto& question = boxes[0];
    EXPECT_EQ(question.text, "PCI card not found.\nWould you like to run in demo mode?");
    EXPECT_EQ(question.caption, "Demo Mode");
    EXPECT_EQ(question.style.buttons, platform::BoxButtons::OkCancel);
    EXPECT_EQ(question.style.icon, platform::BoxIcon::Question);
    EXPECT_FALSE(question.style.ownedByMainWindow);
    EXPECT_EQ(Load(g_SharedMemory, shm::DemoMode), 1);
    // Once OK is given, the log is the same as when the settings file asks for demo mode.
    EXPECT_EQ(LogLines(), DemoStartLog());
}

TEST_F(StartupTest, TheScreenLayoutsTitleNamesTheWindow) {
    WriteFile("MORVEX.INI", kDemoIni);
    screen_.layoutTitle = "Shop Router";
    ASSERT_TRUE(Start());
    // Index 3 is the title step, after splash, close splash and create.
    EXPECT_EQ(screen_.calls[3], "title Shop Router");
}

TEST_F(StartupTest, AFrameThatCannotBeMadeEndsStartWithoutABox) {
    WriteFile("MORVEX.INI", kDemoIni);
    screen_.createSucceeds = false;
    EXPECT_FALSE(Start());
    // Each also passes on an empty list, so this allows the file notices without requiring them.
    EXPECT_THAT(BoxTexts(), Each(HasSubstr("file not found.")))
        << "only the new position files are told";
    // The last log line shows that start got as far as the interface step and logged nothing after
    // it.
    EXPECT_EQ(LogLines().back(), "Loading CNCSCRN.INI and setting up interface...\n");
}

TEST_F(StartupTest, TheCommandLineJobIsTakenOnceTheWindowStands) {
    WriteFile("MORVEX.INI", kDemoIni);
    options_.commandLine = "/R=c:\\jobs\\a-1.tap";
    ASSERT_TRUE(Start());
    EXPECT_EQ(g_StartupJobFile.path, "c:\\jobs\\a-1.tap");
    EXPECT_EQ(g_StartupJobFile.state, 1);
}

}  // namespace
}  // namespace startuptest
