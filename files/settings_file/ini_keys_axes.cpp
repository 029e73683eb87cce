// The axis definition keys: "AXISSPEC=" and "ALTAXISSPEC=" (channels, steps per unit,
// accelerations, polarity, kind, backlash, jog key, second motor).
#include <cmath>
#include <cstdlib>

#include "files/settings_file/ini_key_values.h"
#include "files/settings_file/ini_keys.h"
#include "data/settings/settings_axes.h"
#include "data/shared/shared_fields.h"

namespace {

// Channels run from 0 to 5, giving step and direction masks from 1 to 32.
constexpr int kMaxStepChannel = 5;
constexpr float kDegreesPerTurn = 360.0f;

bool IsChannel(int channel) { return channel >= 0 && channel <= kMaxStepChannel; }

// O or E of the word table applied to a polarity byte: alone inverts (O) or sets (E);
// with a number takes its lowest bit.
uint8_t Polarity(char letter, uint8_t current, bool aloneInverts) {
    // With a current value of 1, O alone gives 0 and E alone gives 1. With a number the current
    // value does not count: O3 gives 1 and O2 gives 0.
    if (HasLetterAlone(letter)) return aloneInverts ? (current == 0 ? 1 : 0) : 1;
    if (HasNumber(letter)) return static_cast<uint8_t>(WordInt(letter) & 1);
    return current;
}

// Steps 3 to 6: channel, steps per unit, accelerations. Returns false when one of them
// was refused.
bool TakeChannelAndRates(AppDriverSharedMemory* block, int axis) {
    bool ok = true;
    const int channel = WordInt('P');
    if (IsChannel(channel)) {
        g_AxisStepChannel[axis] = channel;
        // Step and direction use the same bit position in their separate words: channel 3 gives 8
        // in both.
        Store(block, shm::AxisStepMask, axis, 1 << channel);
        Store(block, shm::AxisDirMask, axis, 1 << channel);
        // The starting polarity is inverted, so a later O alone in TakeKindAndBacklash turns it to
        // 0.
        Store(block, shm::AxisDirInvert, axis, 1);
    } else {
        ok = false;
    }
    // A resolution too large for a float reads as infinity, and every step count made from
    // it (backlash, limits, rates) would be NaN or out of range.
    if (WordFloat('R') > 0.0f && std::isfinite(WordFloat('R'))) {
        g_StepsPerUnit[axis] = WordFloat('R');
    } else {
        ok = false;
    }
    if (WordFloat('A') > 0.0f) {
        const auto accel = static_cast<float>(WordInt('A'));
        // A sets the rapid and the feed acceleration alike; F, read after it, replaces only the
        // feed one. The other order would lose F.
        g_AxisRapidAccel[axis] = g_AxisRapidAccelSet[axis] = accel;
        g_AxisFeedAccel[axis] = g_AxisFeedAccelSet[axis] = accel;
    } else {
        ok = false;
    }
    if (HasNumber('F')) {
        if (WordFloat('F') > 0.0f) {
            g_AxisFeedAccel[axis] = g_AxisFeedAccelSet[axis] = static_cast<float>(WordInt('F'));
        } else {
            ok = false;
        }
    }
    return ok;
}

// Steps 7 to 10: polarity, axis kind, backlash.
void TakeKindAndBacklash(AppDriverSharedMemory* block, int axis) {
    Store(block, shm::AxisDirInvert, axis,
          Polarity('O', Load(block, shm::AxisDirInvert, axis), true));
    Store(block, shm::AxisStepActiveHigh, axis,
          Polarity('E', Load(block, shm::AxisStepActiveHigh, axis), false));
    if (HasNumber('T')) {
        const int kind = WordInt('T');
        g_AxisKinds[axis] = static_cast<uint8_t>(kind);
        // Kind 5 is a rotary axis described in turns, stored as degrees: 3600 steps per turn
        // become 10 per degree, and a rapid acceleration of 2 becomes 720.
        if (kind == 5) {
            g_AxisKinds[axis] = app::kAxisKindRotary;
            g_AxisUnitMode[axis] = app::kUnitModePerRevolution;
            g_StepsPerUnit[axis] /= kDegreesPerTurn;
            g_AxisRapidAccel[axis] *= kDegreesPerTurn;
        }
    }
    if (HasNumber('B')) {
        // Uses the resolution as it stands after the kind 5 conversion, so B is in degrees for
        // such an axis. The sign is dropped.
        const double steps = std::fabs(static_cast<double>(WordFloat('B')) * g_StepsPerUnit[axis]);
        // Adding a half before the cast rounds to the nearest step: 0.013 at 200 steps per unit is
        // 2.6, stored as 3. The bound is applied before the cast, where a larger value would have
        // no int32 result.
        const auto backlash = static_cast<int32_t>(std::min(steps + 0.5, 2147483647.0));
        Store(block, shm::BacklashSteps, axis, backlash);
        Store(block, shm::BacklashConfigured, axis, backlash);
    }
}

// Step 11: the jog key that moves the axis.
bool TakeJogKey(int axis) {
    // The table is indexed by key. Without K, slots 0 to 3 take the key of their own index, and
    // for later slots that entry is set to -1.
    if (!HasNumber('K')) {
        g_JogKeyAxis[axis] = axis < 4 ? axis : -1;
        return true;
    }
    // The number picks the key and its sign the direction: K-2 gives key index 1, reversed.
    const int key = std::abs(WordInt('K'));
    if (key < 1 || key > app::kJogKeyCount) return false;
    g_JogKeyAxis[key - 1] = axis;
    g_JogKeyReverse[key - 1] = WordInt('K') < 0 ? 1 : 0;
    return true;
}

}  // namespace

void IniAxisSpec(MachineIniReader& reader) {
    AppDriverSharedMemory* block = IniBlock(reader);
    ParseLineWords(reader.value);
    if (block == nullptr || !HasNumber('R') || !HasNumber('P') || !HasNumber('A') ||
        HasNumber('S') || HasNumber('D')) {
        return reader.Refuse();
    }
    if (reader.axisSlot >= app::kMaxAxes - 1) {
        // Moves the slot past the last axis so that IniAxisSlot refuses the keys following this
        // line; otherwise they would overwrite the last axis.
        reader.axisSlot = app::kMaxAxes;
        return reader.Refuse();
    }
    // The slot is taken before the values are checked. An axis refused below still keeps its
    // place, so its own keys do not land on the axis before it and later axes keep their numbers.
    const int axis = ++reader.axisSlot;
    Store(block, shm::AxisPortLane, axis, 0);
    reader.limitPort = 0;
    bool ok = TakeChannelAndRates(block, axis);
    TakeKindAndBacklash(block, axis);
    // A refused channel, resolution or acceleration skips the jog key, so a disabled axis claims
    // none.
    ok = ok && TakeJogKey(axis);
    if (ok) {
        // Set last and only for a fully accepted axis; CountAxes counts these flags after the file
        // is read.
        Store(block, shm::AxisPresent, axis, 1);
    } else {
        reader.Refuse();
    }
}

void IniAltAxisSpec(MachineIniReader& reader) {
    AppDriverSharedMemory* block = IniBlock(reader);
    const int axis = IniAxisSlot(reader);
    ParseLineWords(reader.value);
    // The state of R is tested rather than HasNumber, so even R without a number refuses the line.
    if (block == nullptr || axis < 0 || !HasNumber('P') || g_LineWords['R'].state != 0 ||
        HasNumber('S') || HasNumber('D')) {
        return reader.Refuse();
    }
    reader.secondMotorGiven[axis] = true;
    const uint8_t stepHigh = Load(block, shm::AxisStepActiveHigh, axis);
    const uint8_t dirInvert = Load(block, shm::AxisDirInvert, axis);
    // The axis's own words become motor 1. Motor 2 starts from the same polarities, which O and E
    // below may then change for it alone.
    Store(block, shm::Motor1StepMask, axis, Load(block, shm::AxisStepMask, axis));
    Store(block, shm::Motor1StepActiveHigh, axis, stepHigh);
    Store(block, shm::Motor2StepActiveHigh, axis, stepHigh);
    Store(block, shm::Motor1DirMask, axis, Load(block, shm::AxisDirMask, axis));
    Store(block, shm::Motor1DirInvert, axis, dirInvert);
    Store(block, shm::Motor2DirInvert, axis, dirInvert);
    Store(block, shm::AxisPortLane, axis, 0);
    reader.limitPort = 0;

    bool ok = true;
    const int channel = WordInt('P');
    if (IsChannel(channel)) {
        g_AxisSecondChannel[axis] = channel;
        Store(block, shm::Motor2StepMask, axis, 1 << channel);
        Store(block, shm::Motor2DirMask, axis, 1 << channel);
    } else {
        ok = false;
    }
    // Starts from the first motor's polarity: if that is 1, O alone gives motor 2 a 0, so the two
    // turn opposite ways.
    Store(block, shm::Motor2DirInvert, axis, Polarity('O', dirInvert, true));
    Store(block, shm::Motor2StepActiveHigh, axis, Polarity('E', stepHigh, false));
    // Only an explicit L0 makes the motors share their limits; without L they are separate.
    const bool shared = HasNumber('L') && WordInt('L') == 0;
    Store(block, shm::AxisSeparateLimits, axis, shared ? 0 : 1);
    if (ok) {
        // Depends on the channel being valid, so a refused line does not switch the axis to two
        // motors.
        Store(block, shm::AxisDualMotor, axis, 1);
    } else {
        reader.Refuse();
    }
}
