// Soft limits and boundaries: the stored values and their setters.
#include "motion/soft_limits.h"

#include <algorithm>
#include <iterator>

float g_SoftLimitLow[motion::kLimitAxes];
float g_SoftLimitHigh[motion::kLimitAxes];
float g_BoundaryLow[motion::kLimitAxes];
float g_BoundaryHigh[motion::kLimitAxes];
float g_BoundaryLowSaved[motion::kLimitAxes];
float g_BoundaryHighSaved[motion::kLimitAxes];

namespace {

using Limits = float[motion::kLimitAxes];

void Copy(const Limits& from, Limits& to) { std::copy(std::begin(from), std::end(from), to); }

}  // namespace

void SetSoftLimitLow(const Limits& values) { Copy(values, g_SoftLimitLow); }

void SetSoftLimitHigh(const Limits& values) { Copy(values, g_SoftLimitHigh); }

void SetBoundaryLow(int alsoSaved, const Limits& values) {
    Copy(values, g_BoundaryLow);
    if (alsoSaved != 0) Copy(values, g_BoundaryLowSaved);
}

void SetBoundaryHigh(int alsoSaved, const Limits& values) {
    Copy(values, g_BoundaryHigh);
    if (alsoSaved != 0) Copy(values, g_BoundaryHighSaved);
}

void ResetSoftLimits() {
    for (Limits* limits : {&g_SoftLimitLow, &g_SoftLimitHigh, &g_BoundaryLow, &g_BoundaryHigh,
                           &g_BoundaryLowSaved, &g_BoundaryHighSaved}) {
        std::fill(std::begin(*limits), std::end(*limits), 0.0f);
    }
}
