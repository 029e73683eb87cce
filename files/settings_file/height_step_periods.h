// Feeds of the height axis as the engine's step periods: the settings' feed tables, the
// screen's height jog and adjust inputs, and the adjust-axis command all derive them here.
#pragma once

#include <cstdint>

#include "data/shared/shared_block.h"

// A feed in units per minute on `axis` as a step period in `tickClock` ticks, truncated:
// 0 for a feed not above 0, an axis outside the machine's slots or no steps per unit.
int AxisStepPeriod(double tickClock, float feedPerMinute, int axis);

// The same period held to the 16 bits of the block's HeightSpeedDivisor.
std::uint16_t HeldStepPeriod(double tickClock, float feedPerMinute, int axis);

// A height feed in units per minute as a step period of the block's height axis, not yet
// held to 16 bits (whoever stores it does that); 0 without a block.
int HeightFeedStepPeriod(const AppDriverSharedMemory* block, float feed);

// Writes the period of the AXISADJ= velocity on `axis` into the block's HeightSpeedDivisor.
void SetHeightAdjustPeriod(int axis);
