// The laser height control loop's reader, pass and thread.
#include "devices/lhc_control.h"

#include <algorithm>
#include <cmath>

#include "data/settings/settings_devices.h"
#include "data/settings/settings_runtime.h"
#include "data/state/run_state.h"
#include "devices/counter_window.h"
#include "devices/height_clock.h"
#include "devices/height_control_state.h"
#include "devices/height_threads.h"
#include "motion/display/view_messages.h"
#include "platform/operator_services.h"

namespace {

// Holds the laser sensor's voltage at its target by moving the height axis. A pass of
// LHCControlThread averages counter windows into a voltage, posts changes to the view and, when
// control is on, picks a step period and jogs. LhcLoopState carries the jog and the suspend timer
// from pass to pass; the shown voltage lives in g_LhcSettings.
constexpr intptr_t kVoltageShown = 1;
constexpr intptr_t kTargetChanged = 2;
constexpr intptr_t kThreadGone = -1;
constexpr double kLowHz = 25'000.0;
constexpr double kSpanHz = 200'000.0;
constexpr double kKeepV = 1.0;

void Post(intptr_t what, intptr_t lParam = 0) {
    platform::GetViewPost().Post(view::UM_LHC_CONTROL, what, lParam);
}

void Halt(LhcLoopState& loop) {
    loop.jog.Stop();
    loop.suspended = false;
}

// False while the error's crossing of the suspend jump holds the control.
bool JumpAllows(LhcLoopState& loop, float error, std::int64_t now) {
    const LhcSettings& lhc = g_LhcSettings;
    if (lhc.suspendJump == 0.0f) return true;
    if (loop.suspended) {
        if (static_cast<float>(now - loop.suspendedAt) < lhc.suspendTime) return false;
        // The pass that ends the hold allows control without testing the jump again; an error
        // still beyond it starts a new hold on the next pass.
        loop.suspended = false;
        return true;
    }
    // The sign picks the side: a jump of 2 trips on an error of 2.5, a jump of -2 on -2.5.
    const bool crossed = lhc.suspendJump > 0.0f ? error > lhc.suspendJump : error < lhc.suspendJump;
    if (!crossed) return true;
    loop.suspendedAt = now;
    loop.jog.Stop();
    loop.suspended = true;
    return false;
}

void ChooseStepPeriod(float error) {
    const LhcSettings& lhc = g_LhcSettings;
    const int count = std::clamp(lhc.bandCount, 0, app::kHeightFeedEntries);
    int chosen = -1;
    for (int i = 0; i < count; ++i) {
        // The last threshold reached wins, so larger errors pick later entries only if the list
        // ascends: with 0.5, 1 and 2, an error of -1.4 picks the second. Below them all, the
        // period stays as it was.
        if (std::fabs(error) >= lhc.thresholds[i]) chosen = i;
    }
    if (chosen >= 0) StoreHeightStepPeriod(lhc.stepPeriods[chosen]);
}

}  // namespace

float LhcVoltageOfCounts(std::int32_t reference, std::int32_t signal) {
    const LhcSettings& lhc = g_LhcSettings;
    // The cast comes first to avoid integer division, and the caller must keep reference above
    // zero. At 4 MHz, a reference of 4000 and a signal of 125 give 125 kHz, halfway up the line.
    const double hz = static_cast<double>(signal) / reference * devices::kCounterReferenceHz;
    if (hz <= kLowHz) return lhc.minVoltage;
    if (hz >= kLowHz + kSpanHz) return lhc.maxVoltage;
    return static_cast<float>(lhc.minVoltage + (lhc.maxVoltage - lhc.minVoltage) * (hz - kLowHz) / kSpanHz);
}

std::optional<float> ReadLHCVoltage() {
    double samples[devices::kLhcSamples];
    int kept = 0;
    for (int n = 0; n < devices::kLhcSamples; ++n) {
        if (g_AppRunning.load() == 0) return std::nullopt;
        const std::optional<CounterWindow> window = ReadCounterWindow();
        if (window && window->reference > 0 && window->signal > 0) {
            samples[kept++] = LhcVoltageOfCounts(window->reference, window->signal);
        }
        HeightLoopPause();
    }
    return MeanOfNearSamples(samples, kept, kKeepV);
}

void LhcControlCycle(LhcLoopState& loop) {
    if (g_LhcSettings.readingOn == 0) {
        Halt(loop);
        return;
    }
    LhcUseReading(loop, ReadLHCVoltage());
}

void LhcUseReading(LhcLoopState& loop, std::optional<float> reading) {
    LhcSettings& lhc = g_LhcSettings;
    if (!reading || *reading < lhc.minVoltage || *reading > lhc.maxVoltage) {
        loop.jog.Stop();
        return;
    }
    if (lhc.targetVoltage != loop.seenTarget) {
        loop.seenTarget = lhc.targetVoltage;
        Post(kTargetChanged);
    }
    // Compared with the voltage last shown, not last read, so a slow drift is posted once it adds
    // up to the deadband.
    if (std::fabs(lhc.shownVoltage - *reading) >= lhc.deadband) {
        lhc.shownVoltage = *reading;
        Post(kVoltageShown);
    }
    const float error = *reading - lhc.targetVoltage;
    if (lhc.controlOn == 0) {
        Halt(loop);
        return;
    }
    if (!JumpAllows(loop, error, HeightClockSeconds())) return;
    ChooseStepPeriod(error);
    // A reading above the target moves the axis down. Inside the deadband Drive gets 0 and stops
    // the jog.
    loop.jog.Drive(error > lhc.deadband ? -1 : error < -lhc.deadband ? 1 : 0);
}

int LHCControlThread() {
    g_LHCControlThreadAlive = 1;
    if (g_HeightPanelHooks.lhcInitDisplay != nullptr) g_HeightPanelHooks.lhcInitDisplay();
    LhcLoopState loop;
    while (g_AppRunning.load() != 0 && !HeightThreadsStopping()) {
        LhcControlCycle(loop);
        HeightLoopPause();
    }
    loop.jog.Stop();
    Post(kThreadGone, kThreadGone);
    g_LHCControlThreadAlive = 0;
    return 0;
}
