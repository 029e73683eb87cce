// The card timing and motion keys: engine loops, timed output, I/O board directions,
// step pulse, delays, step-rate limits, speed step, backlash, axis groups, planner
// matching, rapid options and the feed override.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "files/settings_file/ini_key_values.h"
#include "files/settings_file/ini_keys.h"
#include "files/settings_file/ini_letter_list.h"
#include "data/settings/settings_motion.h"
#include "motion/feed_rate.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"

namespace {

// Applies card timing and motion keys, storing into globals, the shared driver block or, for the
// step pulse, a pending field of the reader. Numbers are clamped, replaced by a default or refused
// depending on the key, so the handling of a bad value has to be read per handler. Keys aimed at
// the block do nothing there when IniBlock returns null. IniWatch is the one handler where the
// order of stores matters, since it reads back a field it may just have written.
constexpr int kMaxDioPattern = 15;
constexpr int64_t kMaxContinueDelayMs = 60000;
constexpr int kDefaultSpeedStep = 50;
constexpr int kMaxSpeedStep = 49999;
constexpr float kMinMatchThreshold = 0.9f;
constexpr int kOutputClockHz = 4000000;

bool IsDioPattern(int value) { return value >= 0 && value <= kMaxDioPattern; }

// A 0-or-1 value into `to`; false (nothing stored) for any other value.
bool TakeSwitch(int value, int& to) {
    if (value != 0 && value != 1) return false;
    to = value;
    return true;
}

}  // namespace

void IniPulsePerInt(MachineIniReader& reader) {
    // The global takes the clamped value even when there is no block, and the block then receives
    // that same value, so the two agree.
    g_LoopsPerInterrupt =
        std::clamp(reader.intValue, app::kMinLoopsPerInterrupt, app::kMaxLoopsPerInterrupt);
    if (AppDriverSharedMemory* block = IniBlock(reader)) {
        LockedStore(block, shm::LoopsPerInterrupt, g_LoopsPerInterrupt);
    }
}

// Both letters are required, but each pattern is judged separately: A3 B20 stores 3 for the first
// group, leaves the second as it was and refuses the line.
void IniPci48H(MachineIniReader& reader) {
    const IniArguments args(reader, "AB");
    if (!args.Has('A') || !args.Has('B')) return reader.Refuse();
    for (int group = 0; group < 2; ++group) {
        const int pattern = args.Int(group == 0 ? 'A' : 'B', 0);
        if (IsDioPattern(pattern)) {
            g_Dio48Ports[group] = pattern;
        } else {
            reader.Refuse();
        }
    }
}

void IniPci24H(MachineIniReader& reader) {
    const IniArguments args(reader, "A");
    // The fallback of -1 lies outside the pattern range, so a missing A can never pass as pattern
    // 0.
    const int pattern = args.Int('A', -1);
    if (!args.Has('A') || !IsDioPattern(pattern)) return reader.Refuse();
    g_Dio24Port = pattern;
}

// The pulse is only parked in the reader here. A line without P parks 0, and a negative pulse is
// refused with the pending value unchanged.
void IniStepPulse(MachineIniReader& reader) {
    const IniArguments args(reader, "P");
    const int pulseUs = args.Int('P', 0);
    if (pulseUs < 0) return reader.Refuse();
    reader.pendingStepPulse = pulseUs;
}

void IniContDelay(MachineIniReader& reader) {
    // The value is in seconds and the sign is dropped: -5 gives 5000 ms, and 90 is held at 60000.
    // Widening before the multiplication keeps a large value from overflowing int.
    const int64_t delayMs = std::llabs(static_cast<int64_t>(reader.intValue) * 1000);
    g_ContinueDelay = static_cast<int>(std::min(delayMs, kMaxContinueDelayMs));
}

void IniPresetDir(MachineIniReader&) {}

void IniDirLow(MachineIniReader& reader) { g_HoldAllAxes = std::clamp(reader.intValue, 0, 1); }

void IniHoldDir(MachineIniReader& reader) {
    AppDriverSharedMemory* block = IniBlock(reader);
    if (block == nullptr) return;
    const bool valid = reader.intValue == 0 || reader.intValue == 1;
    // An invalid value still writes the block: the mode goes to 0 rather than keeping its previous
    // setting, and the line is refused.
    Store(block, shm::AuxStepMode, valid ? reader.intValue : 0);
    if (!valid) reader.Refuse();
}

void IniMaxStepV(MachineIniReader& reader) { g_MaxStepRate = reader.intValue; }

void IniMaxStepVLaser(MachineIniReader& reader) { g_MaxStepRateLaser = reader.intValue; }

void IniAccel(MachineIniReader& reader) {
    AppDriverSharedMemory* block = IniBlock(reader);
    const IniArguments args(reader, "S");
    if (block == nullptr) return;
    const auto step = static_cast<uint16_t>(args.Int('S', kDefaultSpeedStep) & 0xFFFF);
    const bool valid = step >= 1 && step <= kMaxSpeedStep;
    // A step of 0 or one above 49999 is replaced by 50 and refused, so S60000 stores 50. Leaving
    // out S also stores 50, but without a refusal.
    Store(block, shm::MaxSpeedStep, valid ? step : static_cast<uint16_t>(kDefaultSpeedStep));
    if (!valid) reader.Refuse();
}

void IniBacklash(MachineIniReader& reader) {
    ParseLineWords(reader.value);
    if (HasNumber('B')) g_BacklashEnabled = static_cast<uint8_t>(WordInt('B') & 0xFF);
}

void IniVGroup(MachineIniReader& reader) { SetAxisGroup(reader.value); }

void IniVScale(MachineIniReader& reader) { g_VectorScaleMode = reader.intValue; }

// Takes either a letter list with T and P or a bare threshold. Both forms end with a threshold
// from 0.9 to 1: 0.5 becomes 0.9 and 1.3 becomes 1.
void IniVMatch(MachineIniReader& reader) {
    const char* value = reader.value;
    while (*value == ' ') ++value;
    if (std::isalpha(static_cast<unsigned char>(*value))) {
        ParseLetterValues(value);
        if (LetterGiven('T')) g_PlannerVariant = LetterInt('T');
        if (LetterGiven('P')) g_MatchThreshold = std::min(LetterValue('P'), 1.0f);
    } else {
        g_MatchThreshold = std::min(reader.floatValue, 1.0f);
    }
    // Placed after both branches so that the lower bound holds for either form, and also for a
    // letter list that gives only T.
    g_MatchThreshold = std::max(g_MatchThreshold, kMinMatchThreshold);
}

void IniMaxTrans(MachineIniReader& reader) { g_MaxJogTravel = reader.floatValue; }

void IniMaxParam(MachineIniReader& reader) { g_MaxTargetValue = reader.floatValue; }

void IniRapidJog(MachineIniReader& reader) {
    if (!TakeSwitch(reader.intValue, g_RapidJogOption)) reader.Refuse();
}

// Unlike IniRapidJog, a value other than 0 or 1 is ignored without refusing the line.
void IniRapidLock(MachineIniReader& reader) { TakeSwitch(reader.intValue, g_RapidLock); }

void IniOverride(MachineIniReader& reader) {
    ParseLineWords(reader.value);
    if (HasNumber('E')) {
        const int enabled = WordInt('E');
        // Any number other than 0 or 1 turns the override off instead of keeping the earlier
        // state.
        g_OverrideEnabled = enabled == 0 || enabled == 1 ? enabled : 0;
    }
    if (HasNumber('L')) {
        // The low limit may not pass the centre and the high limit may not fall below it. The
        // centre is applied last in both, so it wins over the outer bound. With a minimum of 10
        // and a centre of 100, L5 gives 10 and L150 gives 100.
        g_OverrideLowPercent =
            std::min(std::max(WordInt('L'), g_OverrideMinPercent), g_OverrideCentrePercent);
    }
    if (HasNumber('H')) {
        g_OverrideHighPercent =
            std::max(std::min(WordInt('H'), g_OverrideMaxPercent), g_OverrideCentrePercent);
    }
    if (HasNumber('D')) g_OverrideDownInput = ZeroBased(WordInt('D'));
    if (HasNumber('U')) g_OverrideUpInput = ZeroBased(WordInt('U'));
    if (HasNumber('W')) g_OverrideInputMode = WordInt('W');
}

// D has two meanings. In modes 8 to 10 it is a frequency turned into a clock divisor; in modes 0
// to 7 it is a period turned into a toggle count. T is required, and without it nothing is stored.
void IniWatch(MachineIniReader& reader) {
    AppDriverSharedMemory* block = IniBlock(reader);
    const IniArguments args(reader, "TCD");
    if (block == nullptr) return;
    if (!args.Has('T')) return reader.Refuse();
    int mode = args.Int('T', 0);
    if (args.Has('C')) Store(block, shm::TimerOutputArgA, ZeroBased(args.Int('C', 0)));
    if (args.Has('D')) Store(block, shm::TogglePeriod, args.Int('D', 0));
    // Read after the store of D, so this is the new value when D was given and the block's
    // existing one otherwise.
    const int32_t period = Load(block, shm::TogglePeriod);
    if (mode < 0 || mode > 10) {
        mode = 0;
        reader.Refuse();
    } else if (mode >= 8) {
        // These bounds keep the divisor within 16 bits and above zero: 65 gives 61538 and 2000000
        // gives 2. They also rule out a division by zero.
        if (period >= 65 && period <= 2000000) {
            Store(block, shm::OutputFreqDivisor, static_cast<uint16_t>(kOutputClockHz / period));
        } else {
            mode = 0;
            reader.Refuse();
        }
    } else {
        // The period is raised to at least 100, halved and reduced by 10: 1000 gives 490, and 20
        // gives 40.
        Store(block, shm::TogglePeriod, std::max(period, 100) / 2 - 10);
    }
    // Stored last, once the period or divisor belonging to the mode is in place; a rejected mode
    // or frequency arrives here as 0.
    Store(block, shm::TimerOutputMode, mode);
}
