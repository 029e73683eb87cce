// The two height-control threads as the view starts them: their start conditions, and
// their end on close within the close's bound, also from the middle of an A/D wait.
#include <chrono>
#include <thread>

#include "data/settings/settings_runtime.h"
#include "data/state/run_state.h"
#include "devices/height_control_state.h"
#include "devices/height_threads.h"
#include "height_fixture.h"
#include "motion/display/view_messages.h"
#include "data/shared/shared_fields.h"

namespace {

using heighttest::HeightBlockTest;
using namespace std::chrono_literals;

std::atomic<int> g_initDisplayCalls{0};

class HeightThreadsTest : public HeightBlockTest {
protected:
    void SetUp() override {
        HeightBlockTest::SetUp();
        g_initDisplayCalls = 0;
        heighttest::ConfigureTorchTable();
        heighttest::ConfigureLaserTable();
    }
    void TearDown() override {
        g_AppRunning = 0;
        StopHeightControlThreads(5s);
        g_AppRunning = 1;
        HeightBlockTest::TearDown();
    }

    // Milliseconds until both alive flags are clear, at most `limit`.
    static long WaitForBothEnded(std::chrono::milliseconds limit) {
        const auto start = std::chrono::steady_clock::now();
        while ((g_THCControlThreadAlive != 0 || g_LHCControlThreadAlive != 0) &&
               std::chrono::steady_clock::now() - start < limit) {
            std::this_thread::sleep_for(1ms);
        }
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    }
};

TEST_F(HeightThreadsTest, StartOnlyWhenConfiguredAndOnce) {
    g_ActiveThcConfig.ThcPanelWanted = 0;
    g_LhcSettings.configured = 0;
    EXPECT_FALSE(StartThcControlThread());
    EXPECT_FALSE(StartLhcControlThread());
    g_ActiveThcConfig.ThcPanelWanted = 1;
    g_LhcSettings.configured = 1;
    g_HeightPanelHooks.thcInitDisplay = [] { ++g_initDisplayCalls; };
    EXPECT_TRUE(StartThcControlThread());
    EXPECT_TRUE(StartLhcControlThread());
    EXPECT_FALSE(StartThcControlThread());
    EXPECT_FALSE(StartLhcControlThread());
    EXPECT_TRUE(StopHeightControlThreads(10s));
    EXPECT_EQ(g_initDisplayCalls.load(), 1);
    EXPECT_EQ(g_THCControlThreadAlive.load(), 0);
    EXPECT_TRUE(view_.WaitForCount(1, 10s));
    EXPECT_EQ(view_.Messages().back(), (platform::RecordingViewPost::Message{view::UM_LHC_CONTROL, -1, -1}));

    // Without "THC=" in force the torch loop ends at once.
    g_ActiveThcConfig.ThcEnabled = 0;
    EXPECT_TRUE(StartThcControlThread());
    EXPECT_LT(WaitForBothEnded(10s), 10000);
}

// The torch loop waits on an engine that never answers (no card), the laser loop reads
// counters that never come; both end at once when the program closes.
TEST_F(HeightThreadsTest, BothEndSoonAfterClose) {
    Store(block_, shm::AdInputEnabled, 1);
    g_ActiveThcConfig.TorchOn = 1;
    g_LhcSettings.readingOn = g_LhcSettings.controlOn = 1;
    ASSERT_TRUE(StartThcControlThread());
    ASSERT_TRUE(StartLhcControlThread());
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (Load(block_, shm::AdHandshake) != 1 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(Load(block_, shm::AdHandshake), 1) << "the torch loop waits on the handshake";
    g_AppRunning = 0;
    // Well inside the close's wait and the handshake's own bound of 300 pauses.
    EXPECT_LT(WaitForBothEnded(5s), 200);
    EXPECT_TRUE(StopHeightControlThreads(1s));
}

}  // namespace
