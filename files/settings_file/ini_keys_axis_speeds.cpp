// Speed-related axis keys: "AXISVEL=" (velocities), "AXISMODE=" (corner factor and
// speed), "AXISBRAKE=" (brake output) and "AXISADJ=" (the height-adjust axis).
#include <algorithm>
#include <cmath>

#include "files/settings_file/ini_key_values.h"
#include "files/settings_file/ini_keys.h"
#include "data/settings/settings_axes.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

// Steps per second: the lower bound of the jump speed that IniAxisVel works out from C.
constexpr float kMinJumpSpeed = 20.0f;
constexpr int kMinCornerSpeed = 5;
constexpr int kMaxBrakeOutput = 128;

// An input number 1-64 given in the settings as 0-63, -1 for anything else.
int InputIndex(int value) { return value >= 0 && value <= app::kMaxInputNumber ? value : -1; }

}  // namespace

// Letters missing from the line leave their table entry as it was, except that M falls back to F
// and H to R. "R500 F100" alone therefore also sets medium to 100 and high to 500, while low
// changes only with S.
void IniAxisVel(MachineIniReader& reader) {
    const int axis = IniAxisSlot(reader);
    if (axis < 0) return;
    ParseLineWords(reader.value);
    if (HasNumber('R')) g_AxisVelocity[axis] = WordFloat('R');
    if (HasNumber('F')) g_AxisDefaultFeed[axis] = WordFloat('F');
    if (HasNumber('S')) g_AxisSpeedLow[axis] = WordFloat('S');
    if (HasNumber('M')) {
        g_AxisSpeedMedium[axis] = WordFloat('M');
    } else if (HasNumber('F')) {
        g_AxisSpeedMedium[axis] = WordFloat('F');
    }
    if (HasNumber('H')) {
        g_AxisSpeedHigh[axis] = WordFloat('H');
    } else if (HasNumber('R')) {
        g_AxisSpeedHigh[axis] = WordFloat('R');
    }
    if (HasNumber('A')) g_AxisAccelScale[axis] = WordFloat('A');
    if (HasNumber('C')) {
        // C is per minute, so it is divided by 60 and turned into steps with the steps per unit
        // held at this moment; a later change of those does not reach the stored result. With 200
        // steps per unit, C30 gives 100, and C3 gives 10, which is raised to 20. The upper bound
        // is the largest float below 2^31, which keeps the cast to int defined.
        const float stepsPerSecond = WordFloat('C') / 60.0f * g_StepsPerUnit[axis];
        // NaN (C0 on an axis of infinite steps per unit) is no speed: the lowest is taken.
        g_AxisJumpSpeed[axis] = std::isnan(stepsPerSecond)
                                        ? static_cast<int>(kMinJumpSpeed)
                                        : static_cast<int>(std::clamp(stepsPerSecond, kMinJumpSpeed, 2147483520.0f));
    }
}

void IniAxisMode(MachineIniReader& reader) {
    const int axis = IniAxisSlot(reader);
    if (axis < 0) return;
    ParseLineWords(reader.value);
    float factor = 1.0f;
    if (HasNumber('A')) factor = WordFloat('A');
    // S is read after A and so wins when both are given; with neither, the factor goes back to 1
    // instead of keeping its old value.
    if (HasNumber('S')) factor = WordFloat('S');
    g_CornerFactor[axis] = g_CornerFactorBase[axis] = factor;
    // Speeds below 5 are raised to 5; without V both the current and the base speed stay.
    if (HasNumber('V')) {
        g_AxisCornerSpeed[axis] = g_AxisCornerSpeedBase[axis] =
            std::max(WordInt('V'), kMinCornerSpeed);
    }
}

void IniAxisBrake(MachineIniReader& reader) {
    const int axis = IniAxisSlot(reader);
    if (axis < 0) return;
    const IniArguments args(reader, "CD");
    const int output = args.Int('C', 0);
    g_AxisBrakeOutput[axis] = output;
    g_AxisBrakeDelay[axis] = args.Float('D', 0.0f);
    // A missing C reads as 0 and is refused here. Number and delay are already stored by then, but
    // the brake flags below are set only for outputs 1 to 128.
    if (output < 1 || output > kMaxBrakeOutput) return reader.Refuse();
    g_AnyAxisBrake = 1;
    g_AxisHasBrake[axis] = 1;
    g_AxisBrakeEngaged[axis] = 1;
}

void IniAxisAdj(MachineIniReader& reader) {
    const IniArguments args(reader, "AVUDTIBS");
    HeightAdjustSettings& adjust = g_HeightAdjust;
    if (args.Has('A')) {
        adjust.axis = args.Int('A', 0);
        // The axis is kept in the settings even when there is no shared block to copy it to.
        if (g_SharedMemory != nullptr) Store(g_SharedMemory, shm::HeightAxis, adjust.axis);
    }
    adjust.velocity = args.Float('V', adjust.velocity);
    // A number from the line is made zero-based before the range check. Without the letter the
    // stored index is checked again as it is, so -1 stays -1.
    adjust.upInput = InputIndex(args.Has('U') ? ZeroBased(args.Int('U', 0)) : adjust.upInput);
    adjust.downInput = InputIndex(args.Has('D') ? ZeroBased(args.Int('D', 0)) : adjust.downInput);
    adjust.optionT = args.Int('T', adjust.optionT);
    adjust.enable = args.Int('I', 1);
    adjust.optionB = args.Int('B', adjust.optionB);
    adjust.selectInput = InputIndex(args.Has('S') ? ZeroBased(args.Int('S', 0)) : adjust.selectInput);
    reader.recognised = true;
}
