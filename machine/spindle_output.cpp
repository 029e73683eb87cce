// The spindle's D/A, frequency and PWM outputs.
//
// The D/A word reaches the card only through the engine, which shifts it out between
// steps: an S word queues it in a record so the D/A changes where the program is, while
// the screen and start-up post it at once. The frequency and PWM outputs are the card's
// timer counters, loaded by plug-in messages.
#include "machine/spindle_output.h"

#include <algorithm>
#include <cmath>

#include "data/settings/settings_converters.h"
#include "data/settings/settings_outputs.h"
#include "data/texts/messages.h"
#include "devices/serial_analog_module.h"
#include "interp/state.h"
#include "machine/dac_maps.h"
#include "motion/cardlink/card_link.h"
#include "motion/display/display_queue.h"
#include "motion/record_writers.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

float g_PwmDuty = 0.0f;
int g_FreqOutputStarted = 0;

namespace {

constexpr float kPerMille = 1000.0f;
constexpr int kNoticeDacModuleFailed = 71;
constexpr std::uint16_t kWordPosted = 1;
constexpr float kLongestDivisor = 65535.0f;
// The card D/A's lines on the output register: clock, data, and the select and end bits
// around a word.
constexpr std::int32_t kDacClockBit = 0x10000;
constexpr std::int32_t kDacDataBit = 0x20000;
constexpr std::int32_t kDacEndBits = 0x08000000;
constexpr std::int32_t kDacSelectBits = kDacEndBits | 0x04000000;

bool CardDac() { return g_DacConfigured != 0 && g_DacType == app::kDacCard; }

bool SharedOn(const auto& field) { return g_SharedMemory != nullptr && Load(g_SharedMemory, field) != 0; }

float SpeedShare(int rpm) { return static_cast<float>(rpm) / g_SpindleMaxSpeed; }

// A duty fraction of the PWM period as its compare count, within the period: a fraction
// outside 0 to 1 (a map point past 1000, a low duty above 100 %) must not wrap the word.
void StorePwmCount(float fraction) {
    const float period = Load(g_SharedMemory, shm::PwmFullScale);
    const float count = std::clamp(period * fraction, 0.0f, period);
    Store(g_SharedMemory, shm::PwmValue, static_cast<std::uint16_t>(count));
}

void SendFrequency(float hz) {
    Store(g_SharedMemory, shm::FreqOutputDivisor, FrequencyDivisor(hz));
    if (g_FreqOutputStarted != 0) {
        g_DriverLink.UpdateFrequencyOutput();
    } else {
        g_DriverLink.StartFrequencyOutput();
        g_FreqOutputStarted = 1;
    }
}

float SpeedFrequency(int rpm) { return SpeedShare(rpm) * (g_FreqOutputHigh - g_FreqOutputLow) + g_FreqOutputLow; }

void SetDacOutput() {
    if (g_DacConfigured == 0) return;
    g_DacInitial = SpeedShare(g_SpindleSpeed) * g_DacFullScale;
    if (g_DacType != app::kDacCard) {
        g_SerialAnalogModule.SendValue();
        return;
    }
    InterpolateDacMap();
    QueueCommandRecord(machine::kCommandDacWord, DacWordOf(g_DacCode), 0, 0, 0, 0, DisplayWritePosition());
}

// The engine's shift of the card D/A's word: its lines and clock delay.
void SetUpCardDac() {
    AppDriverSharedMemory* block = g_SharedMemory;
    Store(block, shm::DacClockBit, kDacClockBit);
    Store(block, shm::DacDataBit, kDacDataBit);
    Store(block, shm::DacLatchBit, kDacEndBits);
    Store(block, shm::DacLatchMask, kDacSelectBits);
    Store(block, shm::DacMode, static_cast<std::uint16_t>(g_DacType));
    Store(block, shm::DacClockDelay, static_cast<std::uint16_t>(g_DacDelay));
}

// The serial D/A module is opened with the start value by StartSerialDac.
void StartDac() {
    if (g_DacConfigured == 0) return;
    if (g_SpindleSpeed > 0) g_DacInitial = SpeedShare(std::min(g_SpindleSpeed, static_cast<int>(g_SpindleMaxSpeed))) * g_DacFullScale;
    if (g_DacType != app::kDacCard) return;
    if (g_SpindleSpeed > 0 || g_DacInitial != 0.0f) {
        InterpolateDacMap();
    } else {
        g_DacCode = std::clamp(g_DacCalibration[0], 0, machine::kDacCodeMax);
    }
    PostDacValue(0);
}

// An output with neither a start speed nor a start frequency stays unstarted until the
// first S word.
void StartFrequency() {
    if (!SharedOn(shm::FreqOutputEnabled)) return;
    if (g_SpindleSpeed > 0) g_FreqOutputInitial = SpeedFrequency(g_SpindleSpeed);
    if (g_SpindleSpeed <= 0 && g_FreqOutputInitial <= 0.0f) return;
    SendFrequency(g_FreqOutputInitial);
}

void StartPwm() {
    if (!SharedOn(shm::PwmOutputEnabled)) return;
    SpindleToDac();
    g_DriverLink.StartPwmOutput();
}

void StartPwmDac() {
    if (g_PwmDacConfigured == 0) return;
    if (g_SpindleSpeed > 0) g_PwmDacInitial = SpeedShare(std::min(g_SpindleSpeed, static_cast<int>(g_SpindleMaxSpeed))) * g_PwmDacFullScale;
    if (g_SpindleSpeed > 0 || g_PwmDacInitial != 0.0f) {
        InterpolatePwmDacMap();
    } else {
        g_PwmMapValue = std::clamp(g_PwmDacCalibration[0], 0, machine::kPwmMapMax);
    }
    SpindlePercentToDac();
    g_DriverLink.StartPwmOutput();
}

}  // namespace

void ResetSpindleOutput() {
    g_PwmDuty = 0.0f;
    g_FreqOutputStarted = 0;
    ResetDacCodes();
}

int PostDacValue(int force) {
    if (!CardDac() || g_SharedMemory == nullptr) return 0;
    const std::int32_t word = DacWordOf(g_DacCode);
    return RunUnderInterruptLock([&] {
        if (Load(g_SharedMemory, shm::DacSendState) != 0 && force == 0) return 0;
        Store(g_SharedMemory, shm::DacValue, word);
        Store(g_SharedMemory, shm::DacSendState, kWordPosted);
        return 1;
    });
}

void SpindleToDac() {
    const float f = g_PwmLow + SpeedShare(g_SpindleSpeed) * (g_PwmHigh - g_PwmLow);
    g_PwmDuty = f;
    StorePwmCount(g_PwmOptionI != 0 ? f : 1.0f - f);
}

void SpindlePercentToDac() {
    const float f = g_PwmLow + static_cast<float>(g_PwmMapValue) / kPerMille * (g_PwmHigh - g_PwmLow);
    StorePwmCount(1.0f - f);
}

std::uint16_t FrequencyDivisor(float hz) {
    if (!(hz > 0.0f)) return 0;
    const float divisor = machine::kSpindleClockHz / hz;
    return static_cast<std::uint16_t>(std::min(divisor, kLongestDivisor));
}

void SetSpindleOutput() {
    switch (g_SpindleOutputType) {
        case machine::kSpindleDac:
            SetDacOutput();
            break;
        case machine::kSpindleFrequency:
            if (!SharedOn(shm::FreqOutputEnabled)) return;
            g_FreqOutputInitial = SpeedFrequency(g_SpindleSpeed);
            SendFrequency(g_FreqOutputInitial);
            break;
        case machine::kSpindlePwm:
            if (!SharedOn(shm::PwmOutputEnabled)) return;
            SpindleToDac();
            g_DriverLink.UpdatePwmOutput();
            break;
        case machine::kSpindlePwmDac:
            if (g_PwmDacConfigured == 0 || g_SharedMemory == nullptr) return;
            g_PwmDacInitial = SpeedShare(g_SpindleSpeed) * g_PwmDacFullScale;
            InterpolatePwmDacMap();
            SpindlePercentToDac();
            g_DriverLink.UpdatePwmOutput();
            break;
        default:
            break;
    }
}

void StartSerialDac() {
    if (g_DacConfigured == 0 || g_DacType != app::kDacSerialModule) return;
    const bool dacSpindle = g_SpindleOutputType == machine::kSpindleDac || g_SpindleOutputType == machine::kSpindleMacro;
    if (dacSpindle && g_SpindleSpeed > 0) {
        g_DacInitial = SpeedShare(std::min(g_SpindleSpeed, static_cast<int>(g_SpindleMaxSpeed))) * g_DacFullScale;
    }
    if (g_SerialAnalogModule.Open() == 0) {
        g_DacConfigured = 0;
        ReportNotice(kNoticeDacModuleFailed);
    }
}

void StartSpindleOutputs() {
    if (g_SharedMemory == nullptr) return;
    if (CardDac()) SetUpCardDac();
    switch (g_SpindleOutputType) {
        case machine::kSpindleDac:
        case machine::kSpindleMacro:
            StartDac();
            break;
        case machine::kSpindleFrequency:
            StartFrequency();
            break;
        case machine::kSpindlePwm:
            StartPwm();
            break;
        case machine::kSpindlePwmDac:
            StartPwmDac();
            break;
        default:
            break;
    }
}
