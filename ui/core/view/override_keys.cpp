// Override keys and keypad plus and minus.
#include "ui/core/view/override_keys.h"

#include <algorithm>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_motion.h"
#include "data/state/run_state.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"

namespace uicore {

namespace {

// Decides what the override and keypad sign keys do and applies their single steps.
// ReadKeypadTargets gathers what is switched on, DecideKeypadKey picks one action from that, and
// the step functions keep the resulting value in range. Override changes also raise
// g_OverrideChanged.
constexpr float kLaserPowerLowest = 1.0f;
constexpr float kLaserPowerHighest = 100.0f;

bool OverrideKeysOn() { return g_OverrideEnabled != 0 && g_OverrideSwitch != 0 && g_KeyboardJog != 0; }

bool SetOverride(int percent) {
    // An unchanged percentage returns false and raises no change flag.
    if (!OverrideKeysOn() || percent == g_OverridePercent) return false;
    g_OverridePercent = percent;
    g_OverrideChanged = 1;
    return true;
}

}  // namespace

bool OnOverrideUp() {
    return g_OverridePercent < g_OverrideHighPercent && SetOverride(g_OverridePercent + 1);
}

bool OnOverrideDown() {
    return g_OverridePercent > g_OverrideLowPercent && SetOverride(g_OverridePercent - 1);
}

bool OnOverrideReset() {
    if (!OverrideKeysOn()) return false;
    // Unlike a step, a reset raises the flag and returns true even when the percentage is already
    // at the centre.
    g_OverridePercent = g_OverrideCentrePercent;
    g_OverrideChanged = 1;
    return true;
}

KeypadAction DecideKeypadKey(const KeypadTargets& targets, bool numericKeypadOn, bool keyboardJogOn, bool shift) {
    const bool active =
        targets.laser || targets.spindleSlider || targets.dacSlider || targets.torchHeight || targets.laserHeight;
    // With no target active or the numeric keypad off, the key types its sign as usual.
    if (!active || !numericKeypadOn) return KeypadAction::TypeSign;
    if (!keyboardJogOn) return KeypadAction::Nothing;
    // The order sets the priority, and shift passes over laser power and torch height: with laser
    // and laser height both active, the plain key steps power and the shifted key steps height.
    if (targets.laser && !shift) return KeypadAction::LaserPower;
    if (targets.spindleSlider) return KeypadAction::SpindleSlider;
    if (targets.dacSlider) return KeypadAction::DacSlider;
    if (targets.torchHeight && !shift) return KeypadAction::TorchHeight;
    if (targets.laserHeight) return KeypadAction::LaserHeight;
    return KeypadAction::Nothing;
}

KeypadTargets ReadKeypadTargets(bool spindleSlider, bool dacSlider) {
    KeypadTargets targets;
    targets.laser = g_SharedMemory != nullptr && Load(g_SharedMemory, shm::VectorLaserEnabled) != 0;
    targets.spindleSlider = spindleSlider;
    targets.dacSlider = dacSlider;
    targets.torchHeight = g_ActiveThcConfig.ThcEnabled != 0 && g_ActiveThcConfig.ThcOn != 0;
    targets.laserHeight = g_LhcSettings.configured != 0 && g_LhcSettings.controlOn != 0;
    return targets;
}

void StepLaserPower(int sign) {
    g_LaserPowerPercent = std::clamp(g_LaserPowerPercent + static_cast<float>(sign), kLaserPowerLowest, kLaserPowerHighest);
}

float StepSliderValue(float value, int sign, float highest) {
    // A negative highest is raised to 0, because std::clamp needs its upper bound not below its
    // lower one; the result is then 0.
    return std::clamp(value + static_cast<float>(sign), 0.0f, std::max(highest, 0.0f));
}

}  // namespace uicore
