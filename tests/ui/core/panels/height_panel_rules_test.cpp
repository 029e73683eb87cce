// The height panels' rules: what the buttons submit, the typed target's checks, the
// keypad's steps within the limits, the value texts and the torch lamp from the I/O image.
#include <gtest/gtest.h>

#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "ui/core/panels/height_panel_rules.h"

namespace uicore {
namespace {

// Checks the height panels' free functions against literal tables, and the lamp readings against a
// block of shared memory. The plain tests pass a value and its limits and compare the returned
// command, number or text. The torch tests write port and input words with Store, let
// TorchStateReading::Refresh sample them and hand the two states it keeps to TorchLampOf. Refresh
// also reports what moved since its previous call, so the order of Store and Refresh within a test
// is part of what is checked.
TEST(HeightPanelRules, EachLampButtonSubmitsItsOffCommandWhenLitElseItsOnCommand) {
    struct Case {
        const char* (*command)(bool);
        const char* lit;
        const char* dark;
    };
    // The laser pair runs against the others: lit gives L250 and dark L251, while in the other
    // five rows the lit command has the higher number.
    const Case cases[] = {
        {ThcButtonCommand, "L37", "L36"},     {AutoButtonCommand, "L37.1", "L36.1"},
        {TorchButtonCommand, "L39", "L38"},   {LhcButtonCommand, "L47", "L46"},
        {ReadButtonCommand, "L47.1", "L46.1"}, {LaserButtonCommand, "L250", "L251"},
    };
    for (const Case& c : cases) {
        // The commands come back as C strings, so the characters are compared; EXPECT_EQ would
        // compare the pointers.
        EXPECT_STREQ(c.command(true), c.lit);
        EXPECT_STREQ(c.command(false), c.dark);
    }
}

TEST(HeightPanelRules, ATypedTargetIsANumberWithinBothLimits) {
    struct Case {
        const char* text;
        std::optional<float> target;
    };
    // Both limits belong to the range: 20 and 350 pass, 19.9 and 351 do not. "1.2.3" is refused
    // although it starts with a number, so the whole text has to parse. "-5" lies below 20 in any
    // case and says nothing about how a minus sign is read.
    const Case cases[] = {
        {"125", 125.0f}, {"20", 20.0f},     {"350", 350.0f},        {"350.0", 350.0f}, {"", std::nullopt},
        {"abc", std::nullopt}, {"351", std::nullopt}, {"19.9", std::nullopt}, {"1.2.3", std::nullopt},
        {"-5", std::nullopt},
    };
    // An empty optional never equals one holding a number, so a wrongly accepted text fails just
    // as a wrong value does.
    for (const Case& c : cases) EXPECT_EQ(AcceptTargetText(c.text, 20.0f, 350.0f), c.target) << c.text;
}

TEST(HeightPanelRules, RaiseAndLowerStepInsideTheRangeAndNeverLeaveIt) {
    struct Case {
        float target;
        float raised;
        float lowered;
    };
    // Torch: 1 V steps within 20..350 V.
    const Case torch[] = {{100.0f, 101.0f, 99.0f}, {349.5f, 350.0f, 348.5f}, {350.0f, 350.0f, 349.0f},
                          {20.5f, 21.5f, 20.0f},   {20.0f, 21.0f, 20.0f}};
    // A step that would cross a limit ends on it: 349.5 + 1 = 350.5 is held to 350, and 20.5 - 1 =
    // 19.5 is held to 20. A target already on the limit stays there.
    for (const Case& c : torch) {
        EXPECT_FLOAT_EQ(RaisedTarget(c.target, kThcKeypadStepV, 20.0f, 350.0f), c.raised) << c.target;
        EXPECT_FLOAT_EQ(LoweredTarget(c.target, kThcKeypadStepV, 20.0f, 350.0f), c.lowered) << c.target;
    }
    // Compared as text because 0.01 has no exact float: 5 V raised by one step reads 5.010. The
    // two lines before it start on a limit and must not move.
    EXPECT_EQ(LhcVoltsText(RaisedTarget(12.0f, kLhcKeypadStepV, 0.0f, 12.0f)), "12.000");
    EXPECT_EQ(LhcVoltsText(LoweredTarget(0.0f, kLhcKeypadStepV, 0.0f, 12.0f)), "0.000");
    EXPECT_EQ(LhcVoltsText(RaisedTarget(5.0f, kLhcKeypadStepV, 0.0f, 12.0f)), "5.010");
}

TEST(HeightPanelRules, SpinPositionsAndValueTexts) {
    // Spin positions are whole numbers: 1234 at ten per volt is 123.4 V, and 550 at a hundred per
    // volt is 5.5 V.
    EXPECT_EQ(ThcTargetText(SpinTarget(1234, kThcSpinPerVolt)), "123.4");
    EXPECT_EQ(LhcVoltsText(SpinTarget(550, kLhcSpinPerVolt)), "5.500");
    // The way back has to land on the same whole position, or the spin control would drift from
    // the target it shows.
    EXPECT_EQ(SpinPosition(123.4f, kThcSpinPerVolt), 1234);
    EXPECT_EQ(SpinPosition(5.5f, kLhcSpinPerVolt), 550);
    EXPECT_EQ(ThcTargetText(5.0f), "5.0");
    EXPECT_EQ(ArcVoltageText(123.46f), "123.5");
    EXPECT_EQ(LhcVoltsText(6.0f), "6.000");
}

// Output 3 on port 1 bit 4, active low; input 2.
class TorchLampTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Refresh gets no block argument, so this global pointer is how the test's block reaches
        // it. The three words below use index 2 for output number 3, and OutputBit holds a mask,
        // not a bit number.
        g_SharedMemory = &block_;
        Store(&block_, shm::OutputPort, 2, 1);
        Store(&block_, shm::OutputBit, 2, 1u << 4);
        Store(&block_, shm::OutputActiveLow, 2, 1u << 4);
    }
    // The block dies with the fixture, so the pointer must not outlive it.
    void TearDown() override { g_SharedMemory = nullptr; }
    // Active low: the line written low is the output on.
    void Output(bool on) { Store(&block_, shm::PortWritten, 1, on ? 0u : 1u << 4); }
    // Index 1 is input number 2, the first argument of the Refresh(2, 3) calls.
    void Input(bool on) { Store(&block_, shm::InputState, 1, on ? 1 : 0); }

    AppDriverSharedMemory block_{};
};

TEST_F(TorchLampTest, GreyWithTheOutputOffRedWithoutArcOkGreenWithBoth) {
    struct Case {
        bool output;
        bool input;
        TorchLamp lamp;
    };
    const Case cases[] = {{false, false, TorchLamp::Grey},
                          {false, true, TorchLamp::Grey},
                          {true, false, TorchLamp::Red},
                          {true, true, TorchLamp::Green}};
    for (const Case& c : cases) {
        Output(c.output);
        Input(c.input);
        // A new reading for each case, so no state carries over from the case before.
        TorchStateReading reading;
        reading.Refresh(2, 3);
        EXPECT_EQ(TorchLampOf(reading.torchOutputState, reading.arcInputState), c.lamp) << c.output << c.input;
    }
}

TEST_F(TorchLampTest, OnlyAChangedOutputMovesTheTorchAndNumberZeroReadsOff) {
    TorchStateReading reading;
    Output(false);
    Input(true);
    // The first Refresh of a new reading reports a lamp change although the output is off.
    EXPECT_TRUE(reading.Refresh(2, 3).lamp);
    EXPECT_FALSE(reading.Refresh(2, 3).torch) << "the input alone";
    Output(true);
    // Both flags are kept from one call, because a second Refresh would already find nothing
    // changed.
    const TorchStateReading::Changes on = reading.Refresh(2, 3);
    EXPECT_TRUE(on.torch);
    EXPECT_TRUE(on.lamp);
    EXPECT_EQ(reading.torchOutputState, 1);
    EXPECT_FALSE(reading.Refresh(2, 3).lamp) << "nothing changed";

    // Neither number configured: both read off, whatever input 0 would have meant.
    Store(&block_, shm::InputState, 0, 1);
    // Both states were 1 before this call, so the zeros below show that number 0 resets them and
    // does not just skip the update.
    reading.Refresh(0, 0);
    EXPECT_EQ(reading.arcInputState, 0);
    EXPECT_EQ(reading.torchOutputState, 0);
}

TEST(HeightPanelRules, TheLaserLampChangesOnlyWithTheState) {
    LaserLampReading lamp;
    // A new reading already counts as dark, so a first state of 0 is no change.
    EXPECT_FALSE(lamp.Refresh(0));
    EXPECT_TRUE(lamp.Refresh(1));
    EXPECT_EQ(lamp.shown, 1);
    EXPECT_FALSE(lamp.Refresh(1));
    EXPECT_TRUE(lamp.Refresh(0));
}

}  // namespace
}  // namespace uicore
