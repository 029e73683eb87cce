// Settings keys of torch height control, laser height control and the A/D monitor meter.
//
// The first feed of a height control's feed table comes from its "THC=" or "LHC=" line,
// up to three more from its "...VEL=" lines after it. The table has four entries: the
// line's feed is always entry 0, and a second "THC=" or "LHC=" line is refused, so no
// count left by earlier lines can write past the table.
#include <algorithm>
#include <cstdint>

#include "files/settings_file/ini_key_handlers.h"
#include "files/settings_file/ini_key_values.h"
#include "files/settings_file/ini_letter_list.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_motion.h"
#include "data/shared/shared_fields.h"

namespace {

constexpr float kPercent = 100.0f;
constexpr int kMaxAdSamples = 100;

float FeedPerFeed(float percent) { return std::clamp(percent / kPercent, 0.0f, 1.0f); }

// A target voltage outside the limits becomes the low limit.
float LimitTarget(float target, float low, float high) {
    return target < low || target > high ? low : target;
}

// Entry `count` of a feed table from a "...VEL=" line: F and V both required, at most
// four entries.
template <class Feeds, class Thresholds>
void AddFeedEntry(MachineIniReader& reader, Feeds& feeds, Thresholds& thresholds, int& count) {
    const IniArguments letters(reader, "FV");
    if (count >= app::kHeightFeedEntries || !letters.Has('F') || !letters.Has('V')) {
        reader.Refuse();
        return;
    }
    feeds[count] = letters.Float('F', 0.0f);
    thresholds[count] = letters.Float('V', 0.0f);
    ++count;
}

// Voltage jumps that suspend the control: V and T, both required.
void SetSuspension(MachineIniReader& reader, float& jump, float& time) {
    const IniArguments letters(reader, "VT");
    if (!letters.Has('V') || !letters.Has('T')) {
        jump = 0.0f;
        time = 0.0f;
        reader.Refuse();
        return;
    }
    jump = letters.Float('V', 0.0f);
    time = letters.Float('T', 0.0f);
}

}  // namespace

void IniThc(MachineIniReader& reader) {
    ThcMaterialRecord& thc = g_ActiveThcConfig;
    AppDriverSharedMemory* block = IniBlock(reader);
    if (block == nullptr) return;
    if (thc.ThcEnabled != 0) {
        reader.Refuse();
        return;
    }
    const IniArguments letters(reader, "AFVOSEPIDLTCWU");
    // Without A the line is refused; the letters with a fallback take it, the rest are
    // not read.
    const bool good = letters.Has('A');
    if (good) {
        Store(block, shm::HeightAxis, letters.Int('A', -1));
    } else {
        reader.Refuse();
    }
    const auto given = [&](char letter) { return good && letters.Has(letter); };
    const auto value = [&](char letter, float fallback) {
        return good ? letters.Float(letter, fallback) : fallback;
    };
    const float feed = value('F', app::kDefaultThcFeed);
    thc.StepFeed[0] = feed;
    thc.StepThreshold[0] = 0.0f;
    thc.HeightFeed = feed;
    thc.StepCount = 1;
    if (given('V')) thc.TargetVoltage = letters.Float('V', 0.0f);
    thc.TargetVoltage = LimitTarget(thc.TargetVoltage, thc.MinVoltage, thc.MaxVoltage);
    thc.TorchOutput = good ? letters.Int('O', 0) : 0;
    thc.ArcInput = good ? letters.Int('I', 0) : 0;
    if (given('S')) thc.PierceDelay = letters.Float('S', 0.0f);
    if (given('E')) thc.EndDelay = letters.Float('E', 0.0f);
    if (given('P')) g_AuxPerFeed = FeedPerFeed(letters.Float('P', 0.0f));
    thc.ThcLengthD = value('D', 0.0f);
    thc.ThcLengthL = value('L', 0.0f);
    thc.Deadband = std::max(value('T', thc.Deadband), app::kMinThcDeadband);
    if (given('C')) thc.ColdTime = letters.Float('C', 0.0f);
    if (given('W')) thc.ColdPierceDelay = letters.Float('W', 0.0f);
    if (given('U')) thc.TouchDistance = letters.Float('U', 0.0f);
    Store(block, shm::FreqCountersEnabled, 1);
    thc.ThcOn = 1;
    thc.ThcEnabled = 1;
    thc.ThcPanelWanted = 1;
    g_HeightAdjust.enable = 1;
}

void IniThcLim(MachineIniReader& reader) {
    const IniArguments letters(reader, "LH");
    g_ActiveThcConfig.MinVoltage = letters.Float('L', g_ActiveThcConfig.MinVoltage);
    g_ActiveThcConfig.MaxVoltage = letters.Float('H', g_ActiveThcConfig.MaxVoltage);
}

// The sample count sizes the loop's averaging window, which holds 100 readings.
void IniThcDiv(MachineIniReader& reader) {
    AppDriverSharedMemory* block = IniBlock(reader);
    if (block == nullptr) return;
    const IniArguments letters(reader, "MB");
    const int samples = letters.Int('B', g_ActiveThcConfig.AdcSamples);
    if (samples < 1 || samples > kMaxAdSamples) {
        reader.Refuse();
        return;
    }
    Store(block, shm::AdInputEnabled, 1);
    Store(block, shm::AdClockDivisor,
          static_cast<std::uint16_t>(Load(block, shm::TickClock) / app::kAdSampleRate));
    g_ActiveThcConfig.AdcScale = letters.Float('M', g_ActiveThcConfig.AdcScale);
    g_ActiveThcConfig.AdcSamples = samples;
}

void IniThcVel(MachineIniReader& reader) {
    ThcMaterialRecord& thc = g_ActiveThcConfig;
    AddFeedEntry(reader, thc.StepFeed, thc.StepThreshold, thc.StepCount);
}

void IniThcDisab(MachineIniReader& reader) {
    SetSuspension(reader, g_ActiveThcConfig.DisableJump, g_ActiveThcConfig.DisableTime);
}

void IniThcAuto(MachineIniReader& reader) { g_ActiveThcConfig.AutoButtonShown = reader.intValue; }

void IniThcBtn(MachineIniReader& reader) { g_ActiveThcConfig.ThcButtonShown = reader.intValue; }

void IniLhc(MachineIniReader& reader) {
    LhcSettings& lhc = g_LhcSettings;
    AppDriverSharedMemory* block = IniBlock(reader);
    if (block == nullptr) return;
    if (lhc.configured != 0) {
        reader.Refuse();
        return;
    }
    const IniArguments letters(reader, "AFVPT");
    const bool good = letters.Has('A');
    if (good) {
        Store(block, shm::HeightAxis, letters.Int('A', -1));
    } else {
        reader.Refuse();
    }
    lhc.feeds[0] = good ? letters.Float('F', 0.0f) : 0.0f;
    lhc.thresholds[0] = 0.0f;
    lhc.bandCount = 1;
    if (good && letters.Has('V')) {
        lhc.targetVoltage = LimitTarget(letters.Float('V', 0.0f), lhc.minVoltage, lhc.maxVoltage);
    }
    if (good && letters.Has('P')) g_AuxPerFeed = FeedPerFeed(letters.Float('P', 0.0f));
    const float deadband = good ? letters.Float('T', lhc.deadband) : lhc.deadband;
    lhc.deadband = std::max(deadband, app::kMinLhcDeadband);
    Store(block, shm::FreqCountersEnabled, 1);
    lhc.configured = 1;
    g_HeightAdjust.enable = 1;
}

void IniLhcVel(MachineIniReader& reader) {
    LhcSettings& lhc = g_LhcSettings;
    AddFeedEntry(reader, lhc.feeds, lhc.thresholds, lhc.bandCount);
}

void IniLhcDisab(MachineIniReader& reader) {
    SetSuspension(reader, g_LhcSettings.suspendJump, g_LhcSettings.suspendTime);
}

void IniAd(MachineIniReader& reader) {
    ReadLetterList(reader.value);
    AdMonitorSettings& meter = g_AdMonitor;
    meter.port = LetterInt('C');
    meter.type = LetterInt('T');
    meter.lowLimit = LetterValue('A');
    meter.highLimit = LetterValue('B');
    if (meter.type == 1) {
        meter.l = LetterValue('L');
        meter.h = LetterValue('H');
        meter.x = LetterValue('X');
        meter.y = LetterValue('Y');
        if (meter.x >= meter.y || meter.l >= meter.h) {
            meter.type = 0;
            reader.Refuse();
            return;
        }
        // A reading of L shows X, one of H shows Y.
        meter.scale = (meter.x - meter.y) / (meter.l - meter.h);
        meter.offset = meter.x - meter.scale * meter.l;
        if (LetterGiven('A')) meter.rawLowLimit = (meter.lowLimit - meter.offset) / meter.scale;
        if (LetterGiven('B')) meter.rawHighLimit = (meter.highLimit - meter.offset) / meter.scale;
    } else if (meter.type == 2) {
        meter.scale = 1.0f;
        meter.offset = 0.0f;
        meter.rawLowLimit = meter.lowLimit;
        meter.rawHighLimit = meter.highLimit;
    } else {
        // A type the meter does not have leaves the monitor off.
        meter.type = 0;
        reader.Refuse();
    }
}
