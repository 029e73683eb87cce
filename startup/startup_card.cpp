// Start-up's card steps: demo preparation, the chip reset and firmware version, the laser
// word, the spindle, pump and timer outputs, and the interrupts.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/texts/app_object.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_outputs.h"
#include "startup/startup.h"
#include "startup/startup_steps.h"
#include "machine/spindle_output.h"
#include "motion/cardlink/card_link.h"
#include "motion/record_writers.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

constexpr int kFirmwareDigitsAt = 3;  // after "PIC"
constexpr int kFirmwareDigits = 6;
// Version 3 gives g_ProbeEngineVar 0 and version 4 gives 1.
constexpr int kFirstProbeEngineVersion = 4;
constexpr int kFirstFastLaserVersion = 14;
constexpr int kSlowLaserClockFactor = 8;

// Pump outputs and timer clocks by pump mode (0-3).
constexpr int32_t kPumpLowOutput = 1;
constexpr int32_t kPumpHighOutput = 20000;
constexpr int32_t kPumpHighOutputMode2 = 5000;
constexpr int32_t kTimerBaseMode2 = 10000;
constexpr int32_t kTimerBaseMode3 = 25000;
constexpr int32_t kTimerBaseOther = 4'000'000;
constexpr int32_t kTimerUpdateTicks = 200;

}  // namespace

// A zero mask selects no input bit, so no limit switch can appear tripped when there is no card to
// read. The limit masks are cleared for the configured axes only, the enable and signal entries
// over their full tables.
void PrepareDemoMode() {
    AppDriverSharedMemory* block = g_SharedMemory;
    const int axes = CMorvexApp::GetAxisCount();
    for (int axis = 0; axis < axes; ++axis) {
        Store(block, shm::LowLimitMask, axis, 0);
        Store(block, shm::HighLimitMask, axis, 0);
        Store(block, shm::Motor1LowLimitMask, axis, 0);
        Store(block, shm::Motor1HighLimitMask, axis, 0);
        Store(block, shm::Motor2LowLimitMask, axis, 0);
        Store(block, shm::Motor2HighLimitMask, axis, 0);
    }
    for (int entry = 0; entry < app::kInputEntryCount; ++entry) {
        g_EnableEntries[entry].active = 0;
        g_SignalEntries[entry].active = 0;
    }
}

// Relies on the version text being in the shared block, so StartCard calls it only after the chip
// reset has succeeded.
void ReadFirmwareVersion() {
    const std::string text = LoadText(g_SharedMemory, shm::CardVersionText);
    // substr throws when its start lies past the end, so a text of three characters or fewer
    // becomes an empty string instead. strtol turns that into version 0, which selects the oldest
    // behaviour: no probe engine and a clock factor of 8. "PIC000014" gives 14 and a factor of 1.
    const std::string digits =
        text.size() > kFirmwareDigitsAt ? text.substr(kFirmwareDigitsAt, kFirmwareDigits) : "";
    const int version = static_cast<int>(std::strtol(digits.c_str(), nullptr, 10));
    Store(g_SharedMemory, shm::CardFirmwareVersion, version);
    g_ProbeEngineVar = version < kFirstProbeEngineVersion ? 0 : 1;
    g_LaserClockFactor = version < kFirstFastLaserVersion ? kSlowLaserClockFactor : 1;
}

void SetupLaserWord() {
    // Needs the tick clock from ClearSharedMemory and the factor from ReadFirmwareVersion; a
    // factor still at 0 would make the word 0. With 50 percent, a fraction of 0.5 and a tick clock
    // of 1093984, the word is 0.5 * 50 * 1093984 = 27349600, or 218796800 with the slow factor of
    // 8.
    const double tick = Load(g_SharedMemory, shm::TickClock);
    const double word = g_LaserPowerPercent / 100.0 * (g_LaserFeedFraction * 100.0) * tick *
                        g_LaserClockFactor;
    Store(g_SharedMemory, shm::LaserPowerWord, static_cast<int32_t>(word));
    // The word is made ready but the laser stays off.
    Store(g_SharedMemory, shm::LaserPowerOn, 0);
    g_PendingLaserId = -1;
}

void StartPumpAndTimers() {
    AppDriverSharedMemory* block = g_SharedMemory;
    // The three uses exclude each other in this order: with the feed timer enabled, the frequency
    // counters and the plain timer output are not started even if their own flags are set.
    if (Load(block, shm::FeedTimerEnabled) != 0) {
        const int mode = g_FeedTimer.mode;
        float low = kPumpLowOutput;
        float high = mode == 2 ? kPumpHighOutputMode2 : kPumpHighOutput;
        // Mode 3 takes both ends of the output range from the settings. The other modes start at 1
        // and end at 5000 in mode 2 or 20000 otherwise.
        if (mode == 3) {
            low = static_cast<float>(g_FeedTimer.a);
            high = static_cast<float>(g_FeedTimer.b);
        }
        // The rates are scaled by the first axis's steps per unit, whichever axes move. With 1000
        // steps per unit, l = 60 gives 1000 and h = 600 gives 10000.
        const float lowRate = g_FeedTimer.l / 60.0f * g_StepsPerUnit[0];
        const float highRate = g_FeedTimer.h / 60.0f * g_StepsPerUnit[0];
        // Equal rates leave no slope; the output then stays at its low value.
        const float slope = lowRate != highRate ? (low - high) / (lowRate - highRate) : 0.0f;
        // Slope and intercept describe the straight line through both rate and output pairs. For
        // rates 1000 and 10000 with outputs 1 and 20000, the slope is about 2.222 and the
        // intercept about -2221, which leads back to 20000 at the high rate.
        const float intercept = low - slope * lowRate;
        Store(block, shm::FeedLowSteps, static_cast<int32_t>(lowRate));
        Store(block, shm::FeedHighSteps, static_cast<int32_t>(highRate));
        Store(block, shm::FeedTimerLow, static_cast<int32_t>(low));
        Store(block, shm::FeedTimerHigh, static_cast<int32_t>(high));
        // Slope and offset are stored as whole numbers scaled by 256, with the rest cut off: a
        // slope of 2.222 becomes 568. Whatever reads them must divide by 256 again.
        Store(block, shm::FeedTimerSlope, static_cast<int32_t>(slope * 256.0f));
        Store(block, shm::FeedTimerOffset, static_cast<int32_t>(intercept * 256.0f));
        // With i = 49 and a high output of 20000 this gives 10000. The result is kept to 16 bits,
        // so it has to stay below 65536.
        Store(block, shm::TimerOutputValue,
              static_cast<uint16_t>(static_cast<int32_t>((g_FeedTimer.i + 1.0f) * 0.01f * high)));
        // This clock mode comes from the shared block and is a separate value from
        // g_FeedTimer.mode used above.
        const int32_t clockMode = Load(block, shm::TimerClockMode);
        Store(block, shm::TimerBaseHz, clockMode == 2   ? kTimerBaseMode2
                                       : clockMode == 3 ? kTimerBaseMode3
                                                        : kTimerBaseOther);
        Store(block, shm::TimerUpdateTicks, kTimerUpdateTicks);
        g_DriverLink.ProgramStepTimers();
    } else if (Load(block, shm::FreqCountersEnabled) != 0) {
        g_DriverLink.StartFrequencyCounters();
    } else if (Load(block, shm::TimerOutputMode) != 0) {
        g_DriverLink.StartTimerOutput();
    }
}

bool StartCard() {
    WriteStartupLog("Starting Pic33 chip...\n", 0);
    // The result has three cases: 0 is failure, 1 means the chip answered without a reset, and any
    // other value means it was reset.
    const int reset = g_DriverLink.ResetCard();
    if (reset == 0) {
        WriteStartupLog("Pic33 init failed.\n", 0);
        ShowStartupBox("Could not initialize the Pic33 chip.");
        return false;
    }
    // Set before the remaining steps, so that a failure at the interrupts still leaves the exit
    // knowing that the chip runs.
    g_CardStartFlags.chipStarted = 1;
    WriteStartupLog(reset == 1 ? "Pic33 init OK, no reset.\n" : "Pic33 init OK, with reset.\n", 0);
    ReadFirmwareVersion();
    WriteStartupLog("Initializing laser variables...\n", 0);
    SetupLaserWord();
    WriteStartupLog("Initializing timer and D/A IO functions...\n", 0);
    StartSpindleOutputs();
    StartSerialDac();
    StartPumpAndTimers();
    WriteStartupLog("Starting ISR...\n", 0);
    // The interrupts come last, once the laser word and the outputs have been set up, so the first
    // one does not find them half prepared.
    if (g_DriverLink.EnableInterrupt() != 1) {
        ShowStartupBox("Could not hook the control card IRQ.",
                       "It is possible that another device is trying to use the same IRQ.");
        return false;
    }
    // Raised between the two interrupt calls: if the card then fails to start its interrupt, the
    // exit still knows that one was enabled.
    g_CardStartFlags.interruptEnabled = 1;
    if (g_DriverLink.StartCardInterrupt() != 1) {
        ShowStartupBox("PIC33 Interrupt did not start.");
        return false;
    }
    return true;
}
