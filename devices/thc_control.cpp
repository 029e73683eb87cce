// The torch height control loop's cycle and thread.
#include "devices/thc_control.h"

#include <algorithm>
#include <cmath>

#include "data/settings/settings_devices.h"
#include "data/settings/settings_runtime.h"
#include "files/settings_file/height_step_periods.h"
#include "data/state/run_state.h"
#include "devices/height_clock.h"
#include "devices/height_control_state.h"
#include "devices/height_threads.h"
#include "devices/thc_voltage_readers.h"
#include "motion/display/view_messages.h"
#include "data/shared/shared_fields.h"
#include "platform/operator_services.h"

namespace {

// Each cycle turns one arc voltage reading into a height move. A torch that is off, or a reading
// that is absent or out of range, stops the axis. Otherwise the reading passes the deadband, the
// pierce waits and the jump check, in that order, before it may set a step period and drive the
// jog. The stages share the live configuration, whose delays are zeroed once used, and the loop
// state, which carries a suspension from cycle to cycle.
constexpr intptr_t kArcVoltageShown = 1;
constexpr intptr_t kTargetAdopted = 2;

void Post(intptr_t what) { platform::GetViewPost().Post(view::UM_THC_CONTROL, what, 0); }

// Dropping the suspension too means the next usable reading is checked for a jump afresh instead
// of waiting out DisableTime.
void Halt(ThcLoopState& loop) {
    loop.jog.Stop();
    loop.suspended = false;
}

// Both pierce delays count from TorchOnTime, not from each other: with 2 and 5 the second ends 5
// seconds after torch on, not 7.
bool Waiting(std::int64_t delaySeconds, std::int64_t now) {
    return now - g_ActiveThcConfig.TorchOnTime < delaySeconds;
}

// The pierce's timed steps; false while one of them still waits.
bool PierceStepsDone(ThcLoopState& loop, std::int64_t now) {
    ThcMaterialRecord& thc = g_ActiveThcConfig;
    if (thc.CutHeightDelay != 0) {
        if (Waiting(thc.CutHeightDelay, now)) return false;
        const float feed = std::max(thc.HeightFeed, devices::kMinCutHeightFeed);
        StoreHeightStepPeriod(HeightFeedStepPeriod(g_SharedMemory, feed));
        loop.jog.MoveTo(thc.CutHeight);
        // Zero marks the step as done, so later cycles do not order the move again.
        thc.CutHeightDelay = 0;
    }
    if (thc.ThcDelay != 0) {
        if (Waiting(thc.ThcDelay, now)) return false;
        thc.ThcDelay = 0;
    }
    return true;
}

// False while a voltage jump keeps the control suspended.
bool JumpAllows(ThcLoopState& loop, std::int64_t now) {
    ThcMaterialRecord& thc = g_ActiveThcConfig;
    if (thc.DisableJump == 0.0f) return true;
    if (loop.suspended) {
        if (static_cast<float>(now - loop.suspendedAt) < thc.DisableTime) return false;
        // Control resumes on the previous voltage, so this cycle's error comes from it and the
        // next reading is again compared with it.
        thc.ArcVoltage = thc.PreviousArcVoltage;
        loop.suspended = false;
        return true;
    }
    // A previous voltage of 0 counts as no jump. With DisableJump 10, going from 105 V to 120 V
    // gives 15 and suspends.
    const float jump = thc.PreviousArcVoltage != 0.0f ? thc.ArcVoltage - thc.PreviousArcVoltage : 0.0f;
    if (std::fabs(jump) < thc.DisableJump) return true;
    loop.suspendedAt = now;
    loop.jog.Stop();
    loop.suspended = true;
    return false;
}

// The feed table's last entry whose threshold the error meets sets the step period.
void ChooseStepPeriod(float error) {
    const ThcMaterialRecord& thc = g_ActiveThcConfig;
    const int count = std::clamp(thc.StepCount, 0, app::kHeightFeedEntries);
    int chosen = -1;
    for (int i = 0; i < count; ++i) {
        // The sign is ignored: with thresholds 1, 3 and 6 an error of -4 picks the second entry.
        // When none is met the period stays as it was.
        if (std::fabs(error) >= thc.StepThreshold[i]) chosen = i;
    }
    if (chosen >= 0) StoreHeightStepPeriod(thc.StepPeriod[chosen]);
}

}  // namespace

void ThcControlCycle(ThcLoopState& loop) {
    if (g_ActiveThcConfig.TorchOn == 0) {
        // Readings averaged before the torch went off must not enter the next cut's mean.
        g_ThcAdcAverage.count = 0;
        Halt(loop);
        return;
    }
    const bool cardAdc = g_SharedMemory != nullptr && Load(g_SharedMemory, shm::AdInputEnabled) != 0;
    ThcUseReading(loop, cardAdc ? ReadThcVoltageAdc() : ReadThcVoltageCounter());
}

void ThcUseReading(ThcLoopState& loop, std::optional<float> reading) {
    ThcMaterialRecord& thc = g_ActiveThcConfig;
    if (!reading || *reading < thc.MinVoltage || *reading > thc.MaxVoltage) {
        Halt(loop);
        return;
    }
    loop.reading = *reading;
    if (std::fabs(thc.ArcVoltage - loop.reading) >= thc.Deadband) {
        thc.PreviousArcVoltage = thc.ArcVoltage;
        thc.ArcVoltage = loop.reading;
        Post(kArcVoltageShown);
    }
    const std::int64_t now = HeightClockSeconds();
    if (!PierceStepsDone(loop, now) || !JumpAllows(loop, now)) return;
    const float error = thc.ArcVoltage - thc.TargetVoltage;
    // Tested before ThcOn, so a target can be adopted while height control is off; during a pierce
    // wait or suspension the request stays pending.
    if (thc.AdoptRequest != 0) {
        thc.AdoptRequest = 0;
        thc.TargetVoltage = thc.ArcVoltage;
        Post(kTargetAdopted);
    }
    if (thc.ThcOn == 0) {
        Halt(loop);
        return;
    }
    ChooseStepPeriod(error);
    // With a target of 120 and a deadband of 2, 125 V drives down, 115 V drives up and 121 V
    // holds.
    loop.jog.Drive(error > thc.Deadband ? -1 : error < -thc.Deadband ? 1 : 0);
}

int THCControlThread() {
    g_THCControlThreadAlive = 1;
    g_ThcAdcAverage.count = 0;
    if (g_HeightPanelHooks.thcInitDisplay != nullptr) g_HeightPanelHooks.thcInitDisplay();
    ThcLoopState loop;
    while (g_AppRunning.load() != 0 && g_ActiveThcConfig.ThcEnabled != 0 && !HeightThreadsStopping()) {
        ThcControlCycle(loop);
        HeightLoopPause();
    }
    // A move left aiming 1000 units out would go on without the loop that watches it.
    loop.jog.Stop();
    // Cleared after the jog is stopped, so whoever sees 0 here knows the loop will order no more
    // moves.
    g_THCControlThreadAlive = 0;
    return 0;
}
