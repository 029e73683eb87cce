// The device threads of the view's start table in the running controller (demo mode,
// offscreen): each configured device's thread starts with the window and the close ends
// them all in bounded time; the pendant's requests posted to the view jog the machine.
#include <chrono>
#include <filesystem>

#include "devices/ad_monitor.h"
#include "devices/height_threads.h"
#include "devices/pendant_host_state.h"
#include "devices/pendant_thread.h"
#include "devices/pty_peer.h"
#include "motion/display/view_messages.h"
#include "platform/operator_services.h"
#include "ui/run_stop_fixture.h"
#include "ui/core/view/jog_control.h"

namespace uitest {
namespace {

using namespace std::chrono_literals;

// The meter on COM4 (a pseudo-terminal peer that answers every frame), both height
// loops, the pendant's test library as Jogbox.so, and the watchdog toggle.
class DeviceThreadsAppTest : public RunStopTest {
protected:
    void BeforeStart() override {
        peer_.ServeAsCom(4);
        peer_.AnswerEachFrame("*+0512\r", 5);
        peer_.Start();
        std::filesystem::copy_file(std::string(MORVEX_BIN_DIR) + "/JogboxTest.so", folder_ / "machine/Jogbox.so");
        folder_.Write("machine/MORVEX.INI", ReadExample("MORVEX.INI") +
                                                "WATCH=T4 D5000\nAD=C4 T2\nTHC=A2 F10 V100\nLHC=A2 F10 V5\nXHC=T1\n");
    }
    void TearDown() override {
        RunStopTest::TearDown();
        ResetPendantHostState();
    }
    ptypeer::PtyPeer peer_;
};

TEST_F(DeviceThreadsAppTest, EveryConfiguredThreadStartsAndTheCloseEndsThemInBoundedTime) {
    Watchdog watchdog(120s);
    EXPECT_TRUE(g_ADMonitorThread.joinable());
    EXPECT_TRUE(g_ThcControlThread.joinable());
    EXPECT_TRUE(g_LhcControlThread.joinable());
    EXPECT_TRUE(ProcessEventsUntil([] { return PendantLibraryBound(); })) << "the pendant library loaded";
    EXPECT_TRUE(ProcessEventsUntil([this] { return peer_.Frames().size() >= 2; })) << "the meter is polled";
    EXPECT_EQ(g_ToggleThreadAlive.load(), 1);

    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Frame()->isVisible(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(g_ADMonitorThreadAlive.load(), 0);
    EXPECT_FALSE(g_ADMonitorThread.joinable()) << "joined at the close";
    EXPECT_EQ(g_THCControlThreadAlive.load(), 0);
    EXPECT_EQ(g_LHCControlThreadAlive.load(), 0);
    EXPECT_FALSE(g_ThcControlThread.joinable());
    EXPECT_FALSE(g_LhcControlThread.joinable());
    EXPECT_EQ(g_ToggleThreadAlive.load(), 0);
    application_->Exit();
    EXPECT_FALSE(PendantThreadAlive()) << "ended with the view's threads";
}

using PendantToViewTest = RunStopTest;

TEST_F(PendantToViewTest, PostedJogRequestsStartAndStopAContinuousJog) {
    Watchdog watchdog(120s);
    g_PendantHost.jogAxis = 0;
    g_PendantHost.jogDirection = 1;
    platform::GetViewPost().Post(view::UM_PENDANT, kPendantStartJog, 0);
    ASSERT_TRUE(ProcessEventsUntil([] { return XSteps() > 200; })) << "the pendant's jog moves X";
    EXPECT_EQ(g_JogContinuous.load(), 1);
    EXPECT_EQ(uicore::g_JogHeld[0], 1);
    EXPECT_EQ(uicore::g_JogHeldDirection[0], 1);

    platform::GetViewPost().Post(view::UM_PENDANT, kPendantStopJog, 0);
    ASSERT_TRUE(ProcessEventsUntil([] { return g_JobThreadAlive.load() == 0 && g_JogContinuous.load() == 0; }));
    EXPECT_FALSE(uicore::AnyJogAxisHeld());
    EXPECT_LT(XSteps(), 599 * 200) << "ramped down, not run to its limit";
    ResetPendantHostState();
}

}  // namespace
}  // namespace uitest
