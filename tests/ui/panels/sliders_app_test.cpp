// The panel's sliders in the running controller (demo mode, offscreen), dragged with the
// mouse: the end of a drag sets the slot, and the view's refresh turns it into the laser
// power word or the spindle's D/A word; a move without the end of a drag changes nothing.
// The view's timer posts the D/A word again at the DA= refresh period.
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <cstdlib>
#include <string>

#include "data/settings/settings_laser.h"
#include "data/settings/settings_outputs.h"
#include "ui/command_run_fixture.h"
#include "machine/dac_maps.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "platform/cardsim/sim_card.h"
#include "ui/panels/button_set.h"

namespace uitest {
namespace {

class SlidersAppTest : public CommandRunTest {
protected:
    void BeforeStart() override {
        folder_.Write("machine/MORVEX.INI", ReadExample("MORVEX.INI") + "SPINDLE=T1 R24000\nDA=V10 R50\nLASER=P50 D100\n");
        folder_.Write("machine/CncScrn.ini", ReadExample("CncScrn.ini") +
                                                 "SLIDECONTROL 10 170 300 50 0 0 \"\" \"\" \"\" 0 0 \"\" 0\n"
                                                 "SLIDECONTROL 320 170 300 50 2 0 \"\" \"\" \"\" 0 0 \"\" 0\n");
    }
    // Where the slider's handle centre stands for `value`, in the slider's pixels.
    static QPoint HandleAt(QSlider* slider, int value) {
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = option.sliderValue = value;
        option.tickPosition = slider->tickPosition();
        const QRect groove = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
        const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        const int x = QStyle::sliderPositionFromValue(option.minimum, option.maximum, value,
                                                      groove.width() - handle.width());
        return QPoint(groove.x() + x + handle.width() / 2, handle.center().y());
    }
    // Presses the handle and moves it until the slider shows `value`; the button stays
    // down. The point reached.
    static QPoint DragTo(QSlider* slider, int value) {
        QPoint at = HandleAt(slider, slider->value());
        QTest::mousePress(slider, Qt::LeftButton, {}, at);
        at = HandleAt(slider, value);
        for (int tries = 0; tries < 40 && slider->value() != value; ++tries) {
            QTest::mouseMove(slider, at);
            if (slider->value() < value) at.rx() += 1;
            if (slider->value() > value) at.rx() -= 1;
        }
        return at;
    }
    // Three of the view's refresh periods, for what must not change in them.
    bool Refreshed() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        return ProcessEventsUntil([&] { return std::chrono::steady_clock::now() > until; });
    }
    // The view's first refresh has written the slider's readout (before it the readout
    // shows the slot's bare value). A loaded screen may take longer than a few periods.
    static bool FirstRefreshShown(int slot, const char* caption) {
        return ProcessEventsUntil([&] { return Readout(slot).startsWith(caption); });
    }
    static std::int32_t ExpectedPowerWord(double percent) {
        const double tick = Load(g_SharedMemory, shm::TickClock);
        return static_cast<std::int32_t>(percent / 100.0 * (g_LaserFeedFraction * 100.0) * tick * g_LaserClockFactor);
    }
    static QString Readout(int slot) { return g_Sliders[slot].readout->text(); }
};

TEST_F(SlidersAppTest, ALaserDragEndingAt37SetsTheSlotThePercentAndThePowerWord) {
    QSlider* laser = g_Sliders[2].slider;
    ASSERT_NE(laser, nullptr);
    ASSERT_TRUE(FirstRefreshShown(2, "Laser:"));
    EXPECT_EQ(laser->value(), 50) << "the refresh put the slider at the machine's percent";
    EXPECT_EQ(Readout(2), "Laser: 50%");
    const std::int32_t before = LockedLoad(g_SharedMemory, shm::LaserPowerWord);

    const QPoint at = DragTo(laser, 37);
    ASSERT_EQ(laser->value(), 37);
    ASSERT_TRUE(Refreshed());
    EXPECT_FLOAT_EQ(g_LaserPowerPercent, 50.0f) << "no end of drag yet";
    EXPECT_FLOAT_EQ(g_Sliders[2].value, 50.0f);
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::LaserPowerWord), before);

    QTest::mouseRelease(laser, Qt::LeftButton, {}, at);
    EXPECT_FLOAT_EQ(g_Sliders[2].value, 37.0f);
    EXPECT_FLOAT_EQ(g_LaserPowerPercent, 37.0f);
    // A refresh after the release shows the new percent.
    EXPECT_TRUE(ProcessEventsUntil([] { return Readout(2) == "Laser: 37%"; }));
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::LaserPowerWord), ExpectedPowerWord(37.0));
    EXPECT_EQ(Readout(2), "Laser: 37%");
}

TEST_F(SlidersAppTest, ASpindleSliderOnADacSpindlePostsTheDacWord) {
    QSlider* spindle = g_Sliders[0].slider;
    ASSERT_NE(spindle, nullptr);
    ASSERT_EQ(spindle->maximum(), 24000);
    ASSERT_TRUE(FirstRefreshShown(0, "Spindle:"));
    const QPoint at = DragTo(spindle, 12000);
    const int value = spindle->value();
    ASSERT_GT(value, 6000);
    QTest::mouseRelease(spindle, Qt::LeftButton, {}, at);
    const std::string shown = "Spindle: " + std::to_string(value) + " rpm";
    // The refresh that takes the slider's speed shows it last.
    ASSERT_TRUE(ProcessEventsUntil([&] { return Readout(0).toStdString() == shown; }));
    EXPECT_EQ(g_SpindleSpeed, value);
    EXPECT_NEAR(g_DacInitial, value / 24000.0f * 10.0f, 1e-3);
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::DacValue), DacWordOf(g_DacCode));
    EXPECT_GT(g_DacCode, 0);
    EXPECT_EQ(Readout(0).toStdString(), shown);
}

TEST_F(SlidersAppTest, TheTimerPostsTheDacWordAgainAtItsRefreshPeriod) {
    ASSERT_EQ(g_DacRefreshMs, 50);
    ASSERT_TRUE(FirstRefreshShown(0, "Spindle:"));
    const std::int32_t word = DacWordOf(g_DacCode);
    // The engine has shifted the word out and the block forgot it.
    RunUnderInterruptLock([] {
        Store(g_SharedMemory, shm::DacValue, std::int32_t{-1});
        Store(g_SharedMemory, shm::DacSendState, 0);
    });
    EXPECT_TRUE(ProcessEventsUntil([word] { return LockedLoad(g_SharedMemory, shm::DacValue) == word; }));
}

std::string PumpSettingsWithoutDemoMode(std::string settings) {
    for (size_t at = settings.find("DEMOMODE="); at != std::string::npos; at = settings.find("DEMOMODE=")) {
        const size_t end = settings.find('\n', at);
        settings.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
    }
    return settings;
}

// The pump output's Max and Rev sliders on the simulated card, with "PUMPCONT=" in pump
// mode 1: the pulse maximum is 20000 and the timer updates every 200 ticks.
class PumpSlidersAppTest : public SlidersAppTest {
protected:
    void BeforeStart() override {
        setenv(cardsim::kSimCardVariable, "1", 1);
        folder_.Write("machine/MORVEX.INI",
                      PumpSettingsWithoutDemoMode(ReadExample("MORVEX.INI")) + "PUMPCONT=T1 L100 H1000 I10\n");
        folder_.Write("machine/CncScrn.ini", ReadExample("CncScrn.ini") +
                                                 "SLIDECONTROL 10 170 300 50 3 0 \"\" \"\" \"\" 0 0 \"\" 0\n"
                                                 "SLIDECONTROL 320 170 300 50 4 0 \"\" \"\" \"\" 0 0 \"\" 0\n");
        options_.startup.cardClockByHand = false;
    }
    void TearDown() override {
        SlidersAppTest::TearDown();
        unsetenv(cardsim::kSimCardVariable);
    }
    static std::uint32_t CounterLoaded() { return cardkit::SimulatedCard()->State().counters[0].loadedCount; }
    // Drags the slot's slider to `value` and lets go.
    static void DragAndRelease(int slot, int value) {
        QSlider* slider = g_Sliders[slot].slider;
        const QPoint at = DragTo(slider, value);
        ASSERT_EQ(slider->value(), value);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
    }
};

TEST_F(PumpSlidersAppTest, MaxSetsThePulseRateAndRevTheBurst) {
    ASSERT_NE(cardkit::SimulatedCard(), nullptr);
    for (int slot : {3, 4}) {
        ASSERT_NE(g_Sliders[slot].slider, nullptr) << "slot " << slot;
        EXPECT_EQ(g_Sliders[slot].slider->maximum(), 99);
    }
    // L59 stores its rate for the slider through the engine's command 16; the refresh
    // takes it once.
    ASSERT_TRUE(RunTyped("L59 M49"));
    ASSERT_TRUE(ProcessEventsUntil([] { return Readout(3) == "Max: 49.0"; }));
    EXPECT_EQ(g_Sliders[3].slider->value(), 49);
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::TimerOutputFlag), -1) << "taken once";
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::TimerOutputValue), 10000);

    DragAndRelease(3, 30);
    ASSERT_TRUE(ProcessEventsUntil([] { return Readout(3) == "Max: 30.0"; }));
    EXPECT_EQ(g_Sliders[3].slider->value(), 30) << "the program's value does not come back";
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::TimerOutputValue), 6200);
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::Counter0Divisor), 6200);
    EXPECT_TRUE(ProcessEventsUntil([] { return CounterLoaded() == 6200; })) << "message 12 loads the counter";

    DragAndRelease(4, 40);
    ASSERT_TRUE(ProcessEventsUntil([] { return Readout(4) == "Rev: 40.0"; }));
    EXPECT_EQ(Load(g_SharedMemory, shm::TimerOutputScaled), 606) << "200 ticks x 40 x 0.07575";
}

}  // namespace
}  // namespace uitest
