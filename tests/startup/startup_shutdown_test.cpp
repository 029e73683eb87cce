// The exit after a start: the card's take-down messages in order and gated by the start
// flags, the state files and registry written, and an exit that ends in bounded time when
// the plug-in hangs.
#include <chrono>
#include <filesystem>
#include <future>
#include <latch>
#include <thread>
#include <vector>

#include "interp/state.h"
#include "motion/cardlink/card_link.h"
#include "motion/display/display_state.h"
#include "motion/state.h"
#include "platform/cardkit/cardkit.h"
#include "platform/cardsim/sim_card.h"
#include "platform/interrupt_lock.h"
#include "startup_fixture.h"

namespace startuptest {
namespace {

using namespace std::chrono_literals;

// Far beyond anything the exit may take; only a hang reaches it.
constexpr auto kWatchdog = 60s;

TEST_F(StartupTest, DemoExitHandsBothBuffersBackWithoutStoppingAChip) {
    WriteFile("MORVEX.INI", kDemoIni);
    ASSERT_TRUE(Start());
    TakeMessages();
    EXPECT_TRUE(std::filesystem::exists(programFolder_ + "/RESTART.POS")) << "a missing list is written at start";
    std::filesystem::remove(programFolder_ + "/RESTART.POS");
    EXPECT_EQ(Exit(), 1);
    EXPECT_TRUE(std::filesystem::exists(programFolder_ + "/RESTART.POS")) << "and saved at the exit";
    const std::vector<uint32_t> expected = {kKpShutdownCard, kKpFreeSharedBlock,
                                            kKpFreeMotionQueue};
    EXPECT_EQ(TakeMessages(), expected);
    EXPECT_FALSE(CardTakeDownAbandoned());
    EXPECT_FALSE(g_DriverLink.IsOpen());
    EXPECT_EQ(g_SharedMemory, nullptr);
    EXPECT_EQ(g_DisplayBuffer, nullptr);
    EXPECT_EQ(g_CommandTable, nullptr);
    EXPECT_EQ(g_MacroText, nullptr);
    EXPECT_TRUE(std::filesystem::exists(programFolder_ + "/CNC.POS"));
    EXPECT_TRUE(std::filesystem::exists(options_.registryFolder + "/CNC.ini"));
}

TEST_F(StartupTest, CardExitStopsTheCardBeforeFreeingItsBuffers) {
    FitSimCard();
    WriteFile("MORVEX.INI", kCardIni);
    ASSERT_TRUE(Start());
    ASSERT_NE(g_DriverLink.DeviceHandle(), nullptr);
    TakeMessages();
    EXPECT_EQ(Exit(), 1);
    const std::vector<uint32_t> expected = {kKpShutdownCard, kKpSendCardCommand,
                                            kKpFreeSharedBlock, kKpFreeMotionQueue};
    EXPECT_EQ(TakeMessages(), expected);
    EXPECT_FALSE(cardkit::SimulatedCard()->State().interruptsStarted);
    // The device is gone with its interrupt thread; reading it now would read freed memory.
    EXPECT_EQ(g_DriverLink.DeviceHandle(), nullptr);
    EXPECT_EQ(g_CardStartFlags.chipStarted, 0);
}

// An engine step that never lets go of the interrupt lock: every plug-in message and the
// state save's reads of the block wait on it. The exit must still end.
TEST_F(StartupTest, AnExitEndsWhenThePlugInHangsUnderTheInterruptLock) {
    FitSimCard();
    WriteFile("MORVEX.INI", kCardIni);
    ASSERT_TRUE(Start());
    TakeMessages();
    std::filesystem::remove(programFolder_ + "/CNC.POS");

    std::latch held(1);
    std::promise<void> release;
    std::thread engine([&, released = release.get_future()]() mutable {
        InterruptLockGuard stuck;
        held.count_down();
        released.wait();
    });
    held.wait();

    shutdown_.cardTimeout = 100ms;
    auto exit = std::async(std::launch::async, [this] { return Exit(); });
    const bool ended = exit.wait_for(kWatchdog) == std::future_status::ready;
    release.set_value();
    engine.join();
    ASSERT_TRUE(ended) << "the exit hung";
    EXPECT_EQ(exit.get(), 1);
    EXPECT_TRUE(CardTakeDownAbandoned());
    EXPECT_TRUE(std::filesystem::exists(options_.registryFolder + "/CNC.ini"));

    WaitForAbandonedTakeDown();
    EXPECT_TRUE(std::filesystem::exists(programFolder_ + "/CNC.POS"))
        << "the state is saved once the lock is free";
    const std::vector<uint32_t> expected = {kKpShutdownCard, kKpSendCardCommand,
                                            kKpFreeSharedBlock, kKpFreeMotionQueue};
    EXPECT_EQ(TakeMessages(), expected) << "the take-down finishes once the lock is free";
}

}  // namespace
}  // namespace startuptest
