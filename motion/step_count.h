// A position in units turned into card steps: truncated toward zero, as every step count
// of the planner is, and held at the ends of the 32-bit range instead of wrapping round
// when a large target meets a fine axis.
#pragma once

#include <cmath>
#include <cstdint>

namespace motion {

// The largest float below 2^31: every float under it converts to a valid int32.
constexpr float kLargestStepFloat = 2147483520.0f;

inline std::int32_t TruncateSteps(float steps) {
    if (!(std::fabs(steps) <= kLargestStepFloat)) {
        return steps < 0.0f ? -2147483647 : 2147483647;
    }
    return static_cast<std::int32_t>(steps);
}

}  // namespace motion
