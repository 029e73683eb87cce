// The limit switch keys of an axis: "AXISLO=", "AXISHI=", their second-motor forms
// "ALTAXISLO=", "ALTAXISHI=" and the alternative selections "EXALTAXISLO=",
// "EXALTAXISHI=".
//
// A switch is a bit of an input port: A (and B) name bits 0-31, and with B the mask is
// moved up to the port's byte lane. Bits outside 0-31 are refused, since no shift can
// reach them.
#include <cstdint>

#include "files/settings_file/ini_key_values.h"
#include "files/settings_file/ini_keys.h"
#include "data/shared/shared_fields.h"

namespace {

constexpr int kMaxLimitPort = 3;
constexpr int kMaxInputBit = 31;
constexpr int kAltSelections = 10;

// The fields of the two members of the family.
struct LowFields {
    static constexpr auto kMask = shm::LowLimitMask;
    static constexpr auto kBase = shm::LowLimitMaskBase;
    static constexpr auto kMotor1 = shm::Motor1LowLimitMask;
    static constexpr auto kMotor2 = shm::Motor2LowLimitMask;
    static constexpr auto kLevel = shm::LowLimitActiveHigh;
    static constexpr auto kMotor2Level = shm::Motor2LowActiveHigh;
};

struct HighFields {
    static constexpr auto kMask = shm::HighLimitMask;
    static constexpr auto kBase = shm::HighLimitMaskBase;
    static constexpr auto kMotor1 = shm::Motor1HighLimitMask;
    static constexpr auto kMotor2 = shm::Motor2HighLimitMask;
    static constexpr auto kLevel = shm::HighLimitActiveHigh;
    static constexpr auto kMotor2Level = shm::Motor2HighActiveHigh;
};

bool IsBit(char letter) {
    return !HasNumber(letter) || (WordInt(letter) >= 0 && WordInt(letter) <= kMaxInputBit);
}

// P (sets the current port, 0-3) and the bit letters; false when any is out of range.
bool TakePort(MachineIniReader& reader) {
    if (HasNumber('P')) {
        if (WordInt('P') < 0 || WordInt('P') > kMaxLimitPort) return false;
        reader.limitPort = WordInt('P');
    }
    return IsBit('A') && IsBit('B');
}

// The mask A and B build from `mask`: A replaces it by its bit, B adds its bit and moves
// the whole up to the port's lane. `shifted` tells whether B was given.
uint32_t BuildMask(uint32_t mask, int port, bool& shifted) {
    if (HasNumber('A')) mask = 1u << WordInt('A');
    shifted = HasNumber('B');
    if (shifted) mask = (mask | (1u << WordInt('B'))) << (8 * port);
    return mask;
}

// O on an active level: only its lowest bit is kept, O alone inverts it, O with a
// number sets it.
uint8_t NewLevel(uint8_t level) {
    level &= 1;
    if (HasLetterAlone('O')) return level ^ 1;
    if (HasNumber('O')) return static_cast<uint8_t>(WordInt('O') & 1);
    return level;
}

void TakeDebounce(AppDriverSharedMemory* block, int axis) {
    Store(block, shm::LimitDebounce, axis, HasNumber('D') ? WordInt('D') : 0);
}

template <class F>
void AxisLimit(MachineIniReader& reader) {
    AppDriverSharedMemory* block = IniBlock(reader);
    const int axis = IniAxisSlot(reader);
    ParseLineWords(reader.value);
    if (block == nullptr || axis < 0) return;
    if (!TakePort(reader)) return reader.Refuse();
    bool shifted = false;
    const uint32_t mask =
        BuildMask(static_cast<uint32_t>(Load(block, F::kMask, axis)), reader.limitPort, shifted);
    Store(block, F::kMask, axis, static_cast<int32_t>(mask));
    if (shifted) {
        Store(block, F::kBase, axis, static_cast<int32_t>(mask));
        Store(block, F::kMotor1, axis, static_cast<int32_t>(mask));
        Store(block, F::kMotor2, axis, static_cast<int32_t>(mask));
    }
    const uint8_t level = NewLevel(Load(block, F::kLevel, axis));
    Store(block, F::kLevel, axis, level);
    Store(block, F::kMotor2Level, axis, level);
    TakeDebounce(block, axis);
}

template <class Mask, class DefaultMask, class Level, class DefaultLevel>
void SecondMotorLimit(MachineIniReader& reader, Mask maskField, DefaultMask defaultMask,
                      Level levelField, DefaultLevel defaultLevel) {
    AppDriverSharedMemory* block = IniBlock(reader);
    const int axis = IniAxisSlot(reader);
    ParseLineWords(reader.value);
    if (block == nullptr || axis < 0) return;
    if (!TakePort(reader)) return reader.Refuse();
    bool shifted = false;
    const auto mask = static_cast<int32_t>(BuildMask(0, reader.limitPort, shifted));
    const uint8_t level = NewLevel(Load(block, levelField, axis));
    Store(block, maskField, axis, mask);
    Store(block, levelField, axis, level);
    TakeDebounce(block, axis);
    Store(block, defaultMask, axis, mask);
    Store(block, defaultLevel, axis, level);
}

template <class AltMask, class AltLevel>
void AlternativeLimit(MachineIniReader& reader, AltMask maskField, AltLevel levelField) {
    AppDriverSharedMemory* block = IniBlock(reader);
    const int axis = IniAxisSlot(reader);
    ParseLineWords(reader.value);
    if (block == nullptr || axis < 0) return;
    const int selection = WordInt('C');
    if (!HasNumber('C') || !HasNumber('P') || selection < 1 || selection > kAltSelections ||
        !TakePort(reader)) {
        return reader.Refuse();
    }
    const int slot = selection - 1;
    bool shifted = false;
    Store(block, maskField, axis, slot,
          static_cast<int32_t>(BuildMask(0, reader.limitPort, shifted)));
    Store(block, levelField, axis, slot, NewLevel(Load(block, levelField, axis, slot)));
}

}  // namespace

void IniAxisLo(MachineIniReader& reader) { AxisLimit<LowFields>(reader); }

void IniAxisHi(MachineIniReader& reader) { AxisLimit<HighFields>(reader); }

void IniAltAxisLo(MachineIniReader& reader) {
    SecondMotorLimit(reader, shm::Motor2LowLimitMask, shm::Motor2LowLimitDefault,
                     shm::Motor2LowActiveHigh, shm::Motor2LowActiveHighDefault);
}

void IniAltAxisHi(MachineIniReader& reader) {
    SecondMotorLimit(reader, shm::Motor2HighLimitMask, shm::Motor2HighLimitDefault,
                     shm::Motor2HighActiveHigh, shm::Motor2HighActiveHighDefault);
}

void IniExAltAxisLo(MachineIniReader& reader) {
    AlternativeLimit(reader, shm::Motor2LowLimitAlt, shm::Motor2LowActiveHighAlt);
}

void IniExAltAxisHi(MachineIniReader& reader) {
    AlternativeLimit(reader, shm::Motor2HighLimitAlt, shm::Motor2HighActiveHighAlt);
}
