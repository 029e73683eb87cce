// The height axis's adjust speed, shared by the screen's jog of the height axis during a
// job and the input monitor's adjust inputs.
#pragma once

#include <cstdint>

namespace uicore {

// The engine's tick period for the height axis at the AXISADJ= velocity V on `axis`:
// tick clock ÷ (V ÷ 60 × steps per unit), truncated and held to the word's range; 0
// when V or the steps per unit is not above 0 (the engine then does not adjust).
std::uint16_t HeightStepPeriodFor(int axis, float velocityPerMin, std::int32_t tickClock);
// Writes that period for `axis` into the block's HeightSpeedDivisor.
void SetHeightStepPeriod(int axis);

}  // namespace uicore
