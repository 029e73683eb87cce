// Settings keys of the spindle outputs: speed range, frequency output, PWM output, card
// D/A or serial D/A module, and the PWM output used as a D/A.
#include <algorithm>
#include <cstdint>

#include "files/settings_file/ini_key_handlers.h"
#include "files/settings_file/ini_key_values.h"
#include "data/settings/settings_outputs.h"
#include "interp/command_values.h"
#include "data/shared/shared_fields.h"

namespace {

// Turns the letter arguments of the spindle-output lines into global settings, one handler per
// key. An out-of-range value is usually replaced by a bound or default, while Refuse is kept for a
// serial module without its port and for an unusable PWM D/A frequency. The frequency and PWM
// handlers also write shared memory and change nothing when there is no block. IniPwm and IniPwmDa
// share the PWM frequency, limits and full scale, and IniDa and IniPwmDa share one slider, so the
// later line in the file wins.
constexpr float kPercent = 100.0f;
constexpr int kMaxDacDelay = 1000000;
constexpr int kDefaultDacDelay = 10;
constexpr int kSliderPercent = 100;

bool IsPwmFrequency(float frequency) {
    return frequency >= app::kMinPwmFrequency && frequency <= app::kMaxPwmFrequency;
}

// Full scale of the PWM output: clock counts per period (the frequency is in range).
std::uint16_t PwmFullScale(float frequency) {
    // The cast drops the fraction: a 1,000,000 Hz clock at 3,000 Hz would give 333 counts. Callers
    // check the range first, because a frequency of 0 would give an infinity that cannot be cast.
    return static_cast<std::uint16_t>(app::kPwmClockHz / frequency);
}

float DacFullScale(float volts) {
    // Zero and negative volts become the maximum, not 0, so the full scale stays positive.
    return volts > 0.0f && volts <= app::kMaxDacVolts ? volts : app::kMaxDacVolts;
}

void ShowSlider(SliderSettings& slider, int lowest, int highest) {
    slider = {1, 0, lowest, highest};
}

}  // namespace

void IniSpindle(MachineIniReader& reader) {
    const IniArguments letters(reader, "TRIAH");
    if (letters.Has('T')) {
        g_SpindleOutputType = letters.Int('T', 0);
        // T resets the speed range, so it has to come before R; otherwise a line giving both would
        // lose its R.
        g_SpindleMaxSpeed = app::kDefaultSpindleMaxSpeed;
        g_ToolSpeedLimit = 0;
    }
    if (letters.Has('R')) g_SpindleMaxSpeed = std::max(letters.Float('R', 1.0f), 1.0f);
    if (letters.Has('I')) {
        g_SpindleSpeed = letters.Int('I', 0);
        // The check uses the maximum R has just set. A speed above it becomes 0 rather than the
        // maximum: R1000 I1500 starts at 0.
        if (g_SpindleSpeed < 0 || g_SpindleSpeed > g_SpindleMaxSpeed) g_SpindleSpeed = 0;
    }
    g_SpindleOptionA = letters.Int('A', g_SpindleOptionA);
    g_SpindleOptionH = letters.Float('H', g_SpindleOptionH);
    if (g_SpindleOutputType != 0) {
        ShowSlider(g_SpindleSlider, 0, IntValue(g_SpindleMaxSpeed));
        g_SpindleShownSpeed = g_SpindleSpeed;
        g_SpindleLastShown = -1;
    }
}

void IniFreq(MachineIniReader& reader) {
    AppDriverSharedMemory* block = IniBlock(reader);
    if (block == nullptr) return;
    const IniArguments letters(reader, "LHI");
    Store(block, shm::FreqOutputEnabled, 1);
    g_FreqOutputLow = letters.Float('L', g_FreqOutputLow);
    g_FreqOutputHigh = letters.Float('H', g_FreqOutputHigh);
    g_FreqOutputInitial = letters.Float('I', g_FreqOutputInitial);
    // With L100 H5000, I50 is raised to 100. The upper bound is applied last, so it wins if L
    // exceeds H.
    g_FreqOutputInitial = std::min(std::max(g_FreqOutputInitial, g_FreqOutputLow), g_FreqOutputHigh);
}

void IniPwm(MachineIniReader& reader) {
    AppDriverSharedMemory* block = IniBlock(reader);
    if (block == nullptr) return;
    const IniArguments letters(reader, "FILMH");
    Store(block, shm::PwmOutputEnabled, 1);
    const float frequency = letters.Float('F', g_PwmFrequency);
    // A bad frequency falls back to the minimum here, whereas IniPwmDa refuses the line.
    g_PwmFrequency = IsPwmFrequency(frequency) ? frequency : app::kMinPwmFrequency;
    Store(block, shm::PwmFullScale, PwmFullScale(g_PwmFrequency));
    g_PwmOptionI = letters.Int('I', g_PwmOptionI);
    if (letters.Has('L')) g_PwmLow = letters.Float('L', 0.0f) / kPercent;
    if (letters.Has('M')) g_PwmHigh = letters.Float('M', 0.0f) / kPercent;
    // M and H set the same limit; H is read second and wins when both are given.
    if (letters.Has('H')) g_PwmHigh = letters.Float('H', 0.0f) / kPercent;
    // L90 H60 leaves both limits at 0.6.
    g_PwmLow = std::min(g_PwmLow, g_PwmHigh);
}

void IniDa(MachineIniReader& reader) {
    const IniArguments letters(reader, "VDITCR");
    g_DacFullScale = DacFullScale(letters.Float('V', g_DacFullScale));
    const int delay = letters.Int('D', g_DacDelay);
    g_DacDelay = delay >= 0 && delay <= kMaxDacDelay ? delay : kDefaultDacDelay;
    const int type = letters.Int('T', g_DacType);
    g_DacType = type == app::kDacSerialModule ? type : app::kDacCard;
    const bool serial = g_DacType == app::kDacSerialModule;
    if (serial) {
        if (letters.Has('C')) {
            g_DacModulePort = letters.Int('C', 0);
        } else {
            // Reading goes on after the refusal, so the values below are still stored, but the D/A
            // is not marked configured and its slider stays as it was.
            reader.Refuse();
        }
    }
    const float initial = letters.Float('I', g_DacInitial);
    // Only the serial module takes negative volts: at a full scale of 10, I-5 is kept for it but
    // becomes 0 for the card.
    const float lowest = serial ? -g_DacFullScale : 0.0f;
    g_DacInitial = initial >= lowest && initial <= g_DacFullScale ? initial : 0.0f;
    if (!serial) g_DacRefreshMs = letters.Int('R', g_DacRefreshMs);
    if (reader.recognised) {
        g_DacConfigured = 1;
        ShowSlider(g_DacSlider, serial ? -kSliderPercent : 0, kSliderPercent);
    }
}

// The full scale counts clock periods of one PWM period, so a frequency outside the PWM
// range (0 included) has none the output can use: the line is refused and changes nothing.
void IniPwmDa(MachineIniReader& reader) {
    AppDriverSharedMemory* block = IniBlock(reader);
    if (block == nullptr) return;
    const IniArguments letters(reader, "VILHF");
    // Without F the fixed default applies, not the frequency an earlier PWM line set.
    const float frequency = letters.Float('F', app::kPwmDacDefaultFrequency);
    if (!IsPwmFrequency(frequency)) {
        reader.Refuse();
        return;
    }
    g_PwmDacFullScale = DacFullScale(letters.Float('V', g_PwmDacFullScale));
    const float initial = letters.Float('I', g_PwmDacInitial);
    g_PwmDacInitial = initial >= 0.0f && initial <= g_PwmDacFullScale ? initial : 0.0f;
    if (letters.Has('L')) g_PwmLow = letters.Float('L', 0.0f) / kPercent;
    if (letters.Has('H')) g_PwmHigh = letters.Float('H', 0.0f) / kPercent;
    g_PwmLow = std::min(g_PwmLow, g_PwmHigh);
    g_PwmFrequency = frequency;
    g_PwmDacConfigured = 1;
    ShowSlider(g_DacSlider, 0, kSliderPercent);
    Store(block, shm::PwmOutputEnabled, 1);
    Store(block, shm::PwmFullScale, PwmFullScale(frequency));
}
