// Soft limits and boundaries: the stored values, their setters and the switches.
#include "motion/soft_limits.h"

#include <algorithm>
#include <iterator>

// Each setter replaces a whole table and then rebuilds the step tables, because the move checks
// compare steps and would otherwise use the old fences. Values can be stored while the switches
// are off; they take effect in the checks once the switches are on.
float g_SoftLimitLow[motion::kLimitAxes];
float g_SoftLimitHigh[motion::kLimitAxes];
float g_BoundaryLow[motion::kLimitAxes];
float g_BoundaryHigh[motion::kLimitAxes];
float g_BoundaryLowSaved[motion::kLimitAxes];
float g_BoundaryHighSaved[motion::kLimitAxes];
int g_SoftLimitsOn;
int g_BoundariesOn;

namespace {

using Limits = float[motion::kLimitAxes];

// Taking arrays by reference keeps their length in the type, so a table of another size does not
// compile.
void Copy(const Limits& from, Limits& to) { std::copy(std::begin(from), std::end(from), to); }

}  // namespace

void SetSoftLimitLow(const Limits& values) {
    Copy(values, g_SoftLimitLow);
    RecomputeStepLimits();
}

void SetSoftLimitHigh(const Limits& values) {
    Copy(values, g_SoftLimitHigh);
    RecomputeStepLimits();
}

void SetBoundaryLow(int alsoSaved, const Limits& values) {
    Copy(values, g_BoundaryLow);
    // With alsoSaved at 0 the working boundary changes and the saved one keeps its earlier values.
    if (alsoSaved != 0) Copy(values, g_BoundaryLowSaved);
    RecomputeStepLimits();
}

void SetBoundaryHigh(int alsoSaved, const Limits& values) {
    Copy(values, g_BoundaryHigh);
    if (alsoSaved != 0) Copy(values, g_BoundaryHighSaved);
    RecomputeStepLimits();
}

void EnableSoftLimits(int on) { g_SoftLimitsOn = g_BoundariesOn = on; }

bool SoftLimitsEnabled() { return g_SoftLimitsOn != 0 && g_BoundariesOn != 0; }

void ResetSoftLimits() {
    for (Limits* limits : {&g_SoftLimitLow, &g_SoftLimitHigh, &g_BoundaryLow, &g_BoundaryHigh,
                           &g_BoundaryLowSaved, &g_BoundaryHighSaved}) {
        std::fill(std::begin(*limits), std::end(*limits), 0.0f);
    }
    for (auto* steps : {&g_SoftLimitLowSteps, &g_SoftLimitHighSteps, &g_BoundaryLowSteps,
                        &g_BoundaryHighSteps}) {
        std::fill(std::begin(*steps), std::end(*steps), 0);
    }
    // Zero is a real fence position, not the mark for none, so the cleared tables rely on the
    // switches being off until limits are loaded.
    g_SoftLimitsOn = g_BoundariesOn = 0;
}
