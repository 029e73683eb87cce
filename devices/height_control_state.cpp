// The height-control loops' process-wide state and its reset.
#include "devices/height_control_state.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "devices/gas_link.h"
#include "devices/height_clock.h"
#include "devices/thc_configurations.h"

// Holds state shared by the height loops, with a replaceable pause and a reset that also restores
// the wall clock, frees the configurations and drops a pending gas resend.
ThcAdcAverage g_ThcAdcAverage{};
std::atomic<HeightPauseFunction> g_HeightLoopPause{nullptr};
HeightPanelHooks g_HeightPanelHooks{};

void HeightLoopPause() {
    // Loaded once, so the pointer tested is the one called even if another thread swaps it.
    const HeightPauseFunction pause = g_HeightLoopPause.load();
    if (pause != nullptr) {
        pause();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void ResetHeightControlState() {
    SetHeightClock(nullptr);
    g_ThcAdcAverage = {};
    g_HeightLoopPause = nullptr;
    g_HeightPanelHooks = {};
    g_ThcConfigurations.Free();
    g_AutoGasResend = 0;
}

// Averages twice so outliers drop out: 10, 10, 10, 50 with `keep` 15 have mean 20, 50 is left out,
// and the result is 10.
std::optional<float> MeanOfNearSamples(const double* samples, int count, double keep) {
    if (count <= 0) return std::nullopt;
    double sum = 0.0;
    for (int i = 0; i < count; ++i) sum += samples[i];
    const double mean = sum / count;
    double nearSum = 0.0;
    int near = 0;
    for (int i = 0; i < count; ++i) {
        if (std::fabs(samples[i] - mean) <= keep) {
            nearSum += samples[i];
            ++near;
        }
    }
    // Possible with samples present: 0 and 10 with `keep` 1 both lie 5 from their mean.
    if (near == 0) return std::nullopt;
    return static_cast<float>(nearSum / near);
}
