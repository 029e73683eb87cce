// Defaults of the spindle and its outputs (frequency, PWM, card D/A, PWM D/A), the A/D
// meter, the laser power, the feed-following timer and the automatic output, with the
// shared block's words of those outputs.
//
// The rows run in one order so that a word derived from a setting (the PWM full scale
// from the PWM frequency) takes the value just assigned.
#include <cstdint>

#include "files/settings_file/default_settings.h"
#include "files/settings_file/default_settings_parts.h"
#include "data/settings/settings.h"
#include "data/settings/settings_converters.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_program.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

constexpr float kUnset = app::kUnsetFloat;

void SetSpindleAndPwmDefaults(AppDriverSharedMemory* block) {
    g_SpindleMaxSpeed = app::kDefaultSpindleMaxSpeed;
    g_SpindleOptionH = 0.0f;
    g_ToolSpeedLimit = 0;
    g_SpindleLetter = app::kDefaultSpindleLetter;
    g_SpindleOptionA = 100;
    g_PwmFrequency = app::kDefaultPwmFrequency;
    g_PwmOptionI = 0;
    g_PwmHigh = 1.0f;
    g_PwmLow = 0.0f;
    if (block != nullptr) {
        Store(block, shm::PwmFullScale,
              static_cast<std::uint16_t>(static_cast<float>(app::kOutputClockHz) / g_PwmFrequency));
    }
    g_FreqOutputLow = 0.0f;
    g_FreqOutputHigh = 100000.0f;
    g_FreqOutputInitial = -1.0f;
    if (block != nullptr) {
        Store(block, shm::FreqOutputEnabled, 0);
        Store(block, shm::FreqOutputDivisor, 0);
    }
}

// The card D/A, its calibration table, the PWM output used as a D/A and its table.
void SetConverterDefaults() {
    g_DacConfigured = 0;
    g_DacDelay = 10;
    g_DacFullScale = 10.0f;
    g_DacInitial = 0.0f;
    g_DacType = app::kDacCard;
    // Even steps of 51 up to the converter's top count of 511, which the last two share.
    for (int k = 0; k < app::kDacCalibrationEntries; ++k) {
        g_DacCalibration[k] = k < app::kDacCalibrationEntries - 2 ? 51 * k : 511;
    }
    g_DacTableOn = 1;
    g_PwmDacConfigured = 0;
    g_PwmDacFullScale = 10.0f;
    g_PwmDacInitial = 0.0f;
    for (int k = 0; k < app::kPwmDacCalibrationEntries; ++k) g_PwmDacCalibration[k] = 10 + 33 * k;
    // The word after the table is its last point, which a value past full scale stays at.
    g_PwmDacTableWord = g_PwmDacCalibration[app::kPwmDacCalibrationEntries - 1];
    g_PwmDacTableOn = 1;
}

void SetAdMonitorAndLaserDefaults() {
    g_AdMonitor = {};
    g_AdMonitor.type = 0;
    g_AdMonitor.x = g_AdMonitor.y = g_AdMonitor.l = g_AdMonitor.h = kUnset;
    g_AdMonitor.lowLimit = g_AdMonitor.highLimit = kUnset;
    g_AdMonitor.rawLowLimit = g_AdMonitor.rawHighLimit = kUnset;
    g_LaserPowerRatio = 1.0f;
    g_LaserPowerPercent = 100.0f;
    // A share of the full power count, as "LASER=" without D leaves it: 100 here would
    // ask the card for a hundred times its full power.
    g_LaserFeedFraction = 1.0f;
}

void SetTimerAndAutoAuxDefaults(AppDriverSharedMemory* block) {
    g_FeedTimer.mode = -1;
    if (block != nullptr) {
        LockedStore(block, shm::TimerOutputFlag, -1);
        Store(block, shm::TimerSequence, 0);
        Store(block, shm::TimerOutputScaled, 0);
        Store(block, shm::Reserved9906, 0, 0);
    }
    g_AutoAux.enabled = -1;
    g_AutoAux.fileJobsOnly = 1;
    g_AutoAux.whileJogging = 0;
    g_AutoAux.verticalMoves = 0;
    if (block != nullptr) {
        Store(block, shm::TimerOutputMode, 0);
        Store(block, shm::TimerOutputArgA, 0);
        Store(block, shm::TimerOutputArgB, 0);
        LockedStore(block, shm::ToggleState, 0);
        LockedStore(block, shm::ToggleRequest, 0);
        Store(block, shm::EngineIdle, 0);
        Store(block, shm::TogglePeriod, 100);
    }
}

}  // namespace

void SetOutputDefaults() {
    AppDriverSharedMemory* block = g_SharedMemory;
    SetSpindleAndPwmDefaults(block);
    SetConverterDefaults();
    SetAdMonitorAndLaserDefaults();
    SetTimerAndAutoAuxDefaults(block);
}
