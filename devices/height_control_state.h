// Process-wide state of the torch and laser height-control loops: the A/D reader's
// averaging window, the pause the loops take between samples and cycles, and the
// panel's hooks. The live configurations themselves are settings (g_ActiveThcConfig,
// g_LhcSettings).
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

namespace devices {
// Readings the A/D reader averages at most ("THCDIV=" B is refused above it).
inline constexpr int kAdcWindow = 100;
}  // namespace devices

// The moving-average window of the torch A/D reader. Control-loop thread only; the count
// is cleared when the thread starts and whenever the torch is off.
struct ThcAdcAverage {
    float values[devices::kAdcWindow];
    int count;
};
extern ThcAdcAverage g_ThcAdcAverage;

// The 1 ms pause the loops and their readers take between samples, polls and cycles. A
// test that runs the card clock by hand sets one that moves the card on instead; null
// sleeps 1 ms.
using HeightPauseFunction = void (*)();
extern std::atomic<HeightPauseFunction> g_HeightLoopPause;
void HeightLoopPause();

// The mean of the samples within `keep` of the mean of them all: one far-off sample does
// not move a reading. None without samples or with none near.
std::optional<float> MeanOfNearSamples(const double* samples, int count, double keep);

// What the height panels lend the loops, set by each panel when it is made (null until
// then): the torch panel's InitDisplay, run by its loop's thread at its start (it loads
// the saved configurations), and its ShowTargetVoltage, run when a configuration is
// applied; the laser panel's InitDisplay, run by its loop's thread at its start.
struct HeightPanelHooks {
    void (*thcInitDisplay)();
    void (*thcShowTargetVoltage)();
    void (*lhcInitDisplay)();
};
extern HeightPanelHooks g_HeightPanelHooks;

// Puts everything above back to its start-up value, frees the saved configurations and
// puts the wall clock back in place of a test's.
void ResetHeightControlState();
