// The torch height loop on the simulated card: readings through message 14 and through
// the engine's A/D handshake, and the height axis stepped by the engine beside a move.
#include <cmath>

#include "data/settings/settings_devices.h"
#include "data/state/run_state.h"
#include "devices/height_clock.h"
#include "devices/height_control_state.h"
#include "devices/thc_control.h"
#include "devices/thc_voltage_readers.h"
#include "height_card_fixture.h"
#include "height_fixture.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"

namespace {

using heighttest::HeightCardTest;
using heighttest::TorchHz;

constexpr std::int64_t kStart = 2'000'000;

class ThcCardTest : public HeightCardTest {
protected:
    void SetUp() override {
        HeightCardTest::SetUp();
        if (HasFatalFailure()) return;
        heighttest::ConfigureTorchTable();
        SetHeightClockSeconds(kStart);
    }

    void Cycle() {
        ThcControlCycle(loop_);
        HeightLoopPause();
    }
    bool Moving() const { return LockedLoad(g_SharedMemory, shm::HeightTargetValid) != 0; }
    int Period() const { return Load(g_SharedMemory, shm::HeightSpeedDivisor); }
    std::int32_t Target() const { return LockedLoad(g_SharedMemory, shm::HeightTarget); }

    ThcLoopState loop_;
};

// "L36", "L38 D3 C2", 125 V measured against a 110 V target.
TEST_F(ThcCardTest, PierceThenControlWithTheCounters) {
    ThcMaterialRecord& thc = g_ActiveThcConfig;
    thc.TorchOn = 1;
    thc.TorchOnTime = kStart;
    thc.CutHeightDelay = 2;
    thc.ThcDelay = 3;
    thc.CutHeight = 0.5f;
    card_->SetCounter1InputHz(TorchHz(125.0));
    StartLongMove();

    Cycle();
    EXPECT_NEAR(thc.ArcVoltage, 125.0f, 0.2f);
    AdvanceHeightClock(1);
    Cycle();
    PassCardTime(0.1);
    EXPECT_TRUE(HeightPulseSeconds().empty()) << "a step before 2 s";
    EXPECT_FALSE(Moving());

    AdvanceHeightClock(1);
    Cycle();
    EXPECT_EQ(Period(), 16409);
    EXPECT_EQ(Target(), 100);
    PassCardTime(0.4);
    const std::size_t upSteps = HeightPulseSeconds().size();
    EXPECT_GE(upSteps, 20u);
    EXPECT_NEAR(MeanPulsePeriodTicks(1), 16409.0, 300.0);
    EXPECT_EQ(HeightLinePosition(), static_cast<std::int64_t>(upSteps));

    AdvanceHeightClock(1);
    Cycle();
    EXPECT_EQ(Period(), 3281);
    EXPECT_EQ(Target(), -200'000);
    PassCardTime(0.3);
    // Whatever the card still held of the move up, then steps down at the 10 V entry.
    const std::size_t downFrom = HeightPulseSeconds().size();
    PassCardTime(0.3);
    EXPECT_NEAR(MeanPulsePeriodTicks(downFrom), 3281.0, 100.0);
    EXPECT_LT(HeightLinePosition(), static_cast<std::int64_t>(upSteps));

    // 10 V is no arc: the move stops.
    card_->SetCounter1InputHz(TorchHz(10.0));
    Cycle();
    EXPECT_FALSE(Moving());
    PassCardTime(0.3);
    const std::size_t stoppedAt = HeightPulseSeconds().size();
    PassCardTime(0.3);
    EXPECT_EQ(HeightPulseSeconds().size(), stoppedAt);

    // 110.05 V is within the deadband of the target.
    card_->SetCounter1InputHz(TorchHz(125.0));
    Cycle();
    ASSERT_TRUE(Moving());
    card_->SetCounter1InputHz(TorchHz(110.05));
    // One count in a window is 0.125 V: the first reading after the change still holds
    // the windows' phase of the old frequency.
    ASSERT_TRUE(ReadThcVoltageCounter().has_value());
    Cycle();
    EXPECT_NEAR(thc.ArcVoltage, 110.05f, 0.04f);
    EXPECT_FALSE(Moving());
}

// "THCDIV=M20": the card's code for 6 V, through the engine's handshake, reads 120 V; the
// first readings average what there is, later ones the last "THCDIV=" B.
TEST_F(ThcCardTest, CardAdcReadsThroughTheHandshakeAndAverages) {
    Store(g_SharedMemory, shm::AdInputEnabled, 1);
    g_ActiveThcConfig.AdcScale = 20.0f;
    g_ActiveThcConfig.AdcSamples = 3;
    struct Case {
        double volts;
        float mean;
    };
    for (const Case& c : {Case{6.0, 120.0f}, Case{7.0, 130.0f}, Case{8.0, 140.0f}, Case{9.0, 160.0f}}) {
        card_->SetAdVoltage(c.volts);
        const std::optional<float> reading = ReadThcVoltageAdc();
        ASSERT_TRUE(reading.has_value()) << c.volts;
        EXPECT_NEAR(*reading, c.mean, 0.05f) << c.volts;
        EXPECT_EQ(Load(g_SharedMemory, shm::AdHandshake), 0);
    }
    EXPECT_EQ(Load(g_SharedMemory, shm::AdValue), 3890);  // (9 + 10) / 20 x 4095
}

// An engine that does not answer ends the wait after ten interrupt periods with no
// reading; the next reading takes the handshake up where it was left.
TEST_F(ThcCardTest, HandshakeWaitIsBoundedAndResumes) {
    Store(g_SharedMemory, shm::AdInputEnabled, 1);
    g_ActiveThcConfig.AdcSamples = 1;
    card_->SetAdVoltage(2.5);
    static int idlePauses = 0;
    idlePauses = 0;
    g_HeightLoopPause = [] { ++idlePauses; };
    EXPECT_FALSE(ReadThcVoltageAdc().has_value());
    EXPECT_EQ(idlePauses, devices::kAdHandshakePauses);
    EXPECT_EQ(Load(g_SharedMemory, shm::AdHandshake), 1);

    g_AppRunning = 0;
    idlePauses = 0;
    EXPECT_FALSE(ReadThcVoltageAdc().has_value());
    EXPECT_EQ(idlePauses, 0) << "a closing program does not wait";
    g_AppRunning = 1;

    g_HeightLoopPause = PauseOnCard;
    const std::optional<float> resumed = ReadThcVoltageAdc();
    ASSERT_TRUE(resumed.has_value());
    EXPECT_NEAR(*resumed, 2.5f, 0.01f);
    EXPECT_EQ(Load(g_SharedMemory, shm::AdHandshake), 0);
}

}  // namespace
