// The feed override keys (Insert, Delete, Ctrl+Insert/Delete) and the numeric keypad's
// plus and minus, which adjust whichever override target is active or else type their
// sign into the command line. Screen thread.
#pragma once

namespace uicore {

// Insert, Delete, Ctrl+Insert: one percent up or down within the override's limits, or
// back to its normal percent; only with the override, its slider and keyboard jogging
// on. True when the percent changed (the next refresh sends it to the card).
bool OnOverrideUp();
bool OnOverrideDown();
bool OnOverrideReset();

// The override targets that exist now, in the order the keypad picks them.
struct KeypadTargets {
    bool laser = false;          // the vector laser is on
    bool spindleSlider = false;  // the panel has a spindle slider
    bool dacSlider = false;      // the panel has a D/A slider
    bool torchHeight = false;    // torch height control is on
    bool laserHeight = false;    // laser height control is on
};

enum class KeypadAction { TypeSign, Nothing, LaserPower, SpindleSlider, DacSlider, TorchHeight, LaserHeight };

// What keypad plus or minus does: with a target active and NUMKP= on, the first active
// target (Shift skips the laser and the torch height control; keyboard jogging off does
// nothing); otherwise the sign is typed.
KeypadAction DecideKeypadKey(const KeypadTargets& targets, bool numericKeypadOn, bool keyboardJogOn, bool shift);

// The targets as the machine and settings hold them; the sliders come from the panel.
KeypadTargets ReadKeypadTargets(bool spindleSlider, bool dacSlider);

// The laser power percent one step up (to 100) or down (to 1).
void StepLaserPower(int sign);
// A slider value one step up (to `highest`) or down (to 0).
float StepSliderValue(float value, int sign, float highest);

}  // namespace uicore
