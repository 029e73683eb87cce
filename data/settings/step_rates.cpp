// Per-axis rates from units per minute, and the position panel's slider mirror.
#include <algorithm>

#include "data/state/machine_busy.h"
#include "data/settings/settings.h"

void ComputeAxisStepRates(const float velocities[app::kMaxAxes]) {
    const int axisCount = std::clamp(GetAxisCount(), 0, app::kMaxAxes);
    for (int axis = 0; axis < axisCount; ++axis) {
        const float velocity = velocities[axis];
        if (velocity == app::kUnsetFloat) {
            continue;
        }
        const double rate = static_cast<double>(velocity) * g_StepsPerUnit[axis] / 60.0;
        // A NaN rate (an infinite velocity times zero steps) takes the lowest rate too.
        g_AxisAccel[axis] = !(rate >= app::kMinAxisStepRate)
                                ? app::kMinAxisStepRate
                                : static_cast<int32_t>(std::min(rate, 2147483647.0));
    }
}

int InvertSliderPosition(int minimum, int maximum, int value) {
    if (value == minimum) {
        return maximum;
    }
    if (value == maximum) {
        return minimum;
    }
    return maximum - value;
}
