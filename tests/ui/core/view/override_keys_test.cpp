// The feed override keys within their limits, and what keypad plus and minus adjust.
#include <gtest/gtest.h>

#include "data/settings/settings.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_motion.h"
#include "files/user_data/state.h"
#include "ui/core/view/override_keys.h"

namespace uicore {
namespace {

// Sets the override, laser and switch globals by hand, calls the key handlers directly and checks
// the value that results. The fixture starts with all three switches on and the feed at 100
// percent, between limits of 10 and 150, so a key works unless a case takes something away. The
// override handlers return whether they changed the percentage and raise g_OverrideChanged to
// match. The keypad decision gets its targets and switches as arguments and returns an action
// without carrying it out.
class OverrideKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAppState();
        g_OverrideEnabled = g_OverrideSwitch = g_KeyboardJog = 1;
        g_OverrideLowPercent = 10;
        g_OverrideHighPercent = 150;
        // Above the high limit on purpose: the case at 150 shows that the keys stop at the high
        // limit and not at this maximum.
        g_OverrideMaxPercent = 200;
        g_OverrideCentrePercent = 100;
        g_OverridePercent = 100;
        g_OverrideChanged = 0;
    }
    void TearDown() override { ResetAppState(); }
};

// A key moves the feed by one percent. At a limit it leaves both the value and the flag alone, so
// no change is reported. The reset goes straight to the centre, from 37 to 100.
TEST_F(OverrideKeysTest, TheKeysStepWithinTheLimitsAndMarkTheChange) {
    struct Case {
        const char* name;
        bool (*key)();
        int before;
        int after;
        bool changed;
    };
    const Case cases[] = {
        {"Insert", OnOverrideUp, 100, 101, true},
        {"Insert at the high limit", OnOverrideUp, 150, 150, false},
        {"Delete", OnOverrideDown, 100, 99, true},
        {"Delete at the low limit", OnOverrideDown, 10, 10, false},
        {"Ctrl+Insert", OnOverrideReset, 37, 100, true},
    };
    for (const Case& c : cases) {
        g_OverridePercent = c.before;
        // A previous key may have left the flag at 1, which would hide a key that fails to raise
        // it.
        g_OverrideChanged = 0;
        EXPECT_EQ(c.key(), c.changed) << c.name;
        EXPECT_EQ(g_OverridePercent, c.after) << c.name;
        EXPECT_EQ(g_OverrideChanged.load(), c.changed ? 1 : 0) << c.name;
    }
}

TEST_F(OverrideKeysTest, TheKeysDoNothingUnlessOverrideSliderAndKeyboardAreAllOn) {
    // Switches one global off at a time and back on at the end of each round, so each is shown to
    // block the keys by itself.
    for (int* off : {&g_OverrideEnabled, &g_OverrideSwitch, &g_KeyboardJog}) {
        *off = 0;
        EXPECT_FALSE(OnOverrideUp());
        EXPECT_FALSE(OnOverrideDown());
        EXPECT_FALSE(OnOverrideReset());
        EXPECT_EQ(g_OverridePercent, 100);
        EXPECT_EQ(g_OverrideChanged.load(), 0);
        *off = 1;
    }
}

// The laser goes before the spindle slider and the D/A slider before the torch. Shift passes over
// the laser and the torch but not the laser height. With no target, or with NUMKP= off, the key
// types its sign. If a target is active but Shift or the keyboard switch rules it out, the key
// does nothing, so no stray sign is typed.
TEST_F(OverrideKeysTest, TheKeypadAdjustsTheFirstActiveTargetOrTypesItsSign) {
    using A = KeypadAction;
    struct Case {
        const char* name;
        KeypadTargets targets;
        bool numericKeypad;
        bool keyboard;
        bool shift;
        KeypadAction action;
    };
    const KeypadTargets none;
    const KeypadTargets laser{.laser = true};
    const KeypadTargets laserAndSpindle{.laser = true, .spindleSlider = true};
    const KeypadTargets dacAndTorch{.dacSlider = true, .torchHeight = true};
    const KeypadTargets torch{.torchHeight = true};
    const KeypadTargets laserHeight{.laserHeight = true};
    const Case cases[] = {
        {"nothing active", none, true, true, false, A::TypeSign},
        {"NUMKP= off", laser, false, true, false, A::TypeSign},
        {"keyboard jogging off", laser, true, false, false, A::Nothing},
        {"laser first", laserAndSpindle, true, true, false, A::LaserPower},
        {"Shift skips the laser", laserAndSpindle, true, true, true, A::SpindleSlider},
        {"Shift with only the laser", laser, true, true, true, A::Nothing},
        {"D/A before the torch", dacAndTorch, true, true, false, A::DacSlider},
        {"Shift skips the torch", torch, true, true, true, A::Nothing},
        {"torch", torch, true, true, false, A::TorchHeight},
        {"laser height with Shift", laserHeight, true, true, true, A::LaserHeight},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecideKeypadKey(c.targets, c.numericKeypad, c.keyboard, c.shift), c.action) << c.name;
    }
}

// Laser power moves in steps of one and stays between 1 and 100, so the keys cannot bring it to
// zero. Slider values may reach 0, and their top is the third argument, as with 24000.
TEST_F(OverrideKeysTest, LaserPowerAndSliderStepsStayInTheirRanges) {
    g_LaserPowerPercent = 100.0f;
    StepLaserPower(1);
    EXPECT_FLOAT_EQ(g_LaserPowerPercent, 100.0f);
    g_LaserPowerPercent = 1.0f;
    StepLaserPower(-1);
    EXPECT_FLOAT_EQ(g_LaserPowerPercent, 1.0f);
    StepLaserPower(1);
    EXPECT_FLOAT_EQ(g_LaserPowerPercent, 2.0f);
    EXPECT_FLOAT_EQ(StepSliderValue(0.0f, -1, 100.0f), 0.0f);
    EXPECT_FLOAT_EQ(StepSliderValue(24000.0f, 1, 24000.0f), 24000.0f);
    EXPECT_FLOAT_EQ(StepSliderValue(50.0f, 1, 100.0f), 51.0f);
}

}  // namespace
}  // namespace uicore
