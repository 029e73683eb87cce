// The laser height loop on the simulated card: the sensor's frequency through message 14,
// and the height axis stepped by the engine beside a move.
#include "data/state/run_state.h"
#include <atomic>
#include <cmath>
#include <thread>

#include "devices/counter_window.h"
#include "devices/height_control_state.h"
#include "devices/lhc_control.h"
#include "height_card_fixture.h"
#include "height_fixture.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"

namespace {

using heighttest::HeightCardTest;

class LhcCardTest : public HeightCardTest {
protected:
    void SetUp() override {
        HeightCardTest::SetUp();
        if (HasFatalFailure()) return;
        heighttest::ConfigureLaserTable();
        // A first window after the counters start holds nothing of the sensor yet.
        ReadLHCVoltage();
    }
};

TEST_F(LhcCardTest, SensorFrequencyToVolts) {
    struct Case {
        double hz;
        float volts;
    };
    for (const Case& c : {Case{25'000.0, 0.0f}, Case{125'000.0, 6.0f}, Case{225'000.0, 12.0f},
                          Case{400'000.0, 12.0f}}) {
        card_->SetCounter1InputHz(c.hz);
        ReadLHCVoltage();
        const std::optional<float> volts = ReadLHCVoltage();
        ASSERT_TRUE(volts.has_value()) << c.hz;
        EXPECT_NEAR(*volts, c.volts, 0.07f) << c.hz;
    }
    card_->SetCounter1InputHz(0.0);
    ReadLHCVoltage();
    EXPECT_FALSE(ReadLHCVoltage().has_value());
}

// One window of ten more than 1 V away from the mean of all is left out.
TEST_F(LhcCardTest, OneSampleFarOffIsDropped) {
    card_->SetCounter1InputHz(125'000.0);
    ReadLHCVoltage();
    card_->SetCounter1InputHz(225'000.0);
    onPause_ = [this](int) { card_->SetCounter1InputHz(125'000.0); };
    pauses_ = 0;
    const std::optional<float> volts = ReadLHCVoltage();
    ASSERT_TRUE(volts.has_value());
    EXPECT_NEAR(*volts, 6.0f, 0.05f);
}

// "L46" with 6 V measured and a 5 V target: the engine steps the height axis down at
// the "LHC=" feed.
TEST_F(LhcCardTest, ControlStepsTheAxisDown) {
    card_->SetCounter1InputHz(125'000.0);
    g_LhcSettings.readingOn = g_LhcSettings.controlOn = 1;
    StartLongMove();
    LhcLoopState loop;
    LhcControlCycle(loop);
    EXPECT_EQ(Load(g_SharedMemory, shm::HeightSpeedDivisor), 10939);
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::HeightTarget), -200'000);
    PassCardTime(0.6);
    EXPECT_GE(HeightPulseSeconds().size(), 40u);
    EXPECT_NEAR(MeanPulsePeriodTicks(1), 10939.0, 200.0);
    EXPECT_EQ(HeightLinePosition(), -static_cast<std::int64_t>(HeightPulseSeconds().size()));
}

}  // namespace

namespace {

// Both loops measure at once: each gets the counts of its own whole window.
TEST_F(LhcCardTest, TwoLoopsReadTheirOwnWindows) {
    card_->SetCounter1InputHz(125'000.0);
    std::atomic<int> bad{0};
    const auto reader = [&bad] {
        for (int n = 0; n < 30; ++n) {
            const std::optional<CounterWindow> window = ReadCounterWindow();
            if (!window || window->reference < 40'000 ||
                std::abs(window->signal * 4'000'000.0 / window->reference - 125'000.0) > 200.0) {
                ++bad;
            }
        }
    };
    std::thread torch(reader);
    std::thread laser(reader);
    torch.join();
    laser.join();
    EXPECT_EQ(bad.load(), 0);
}

}  // namespace
