// The laser height control loop: the sensor's voltage, turned into a frequency the card
// counts, read every pass and compared with the target; the height axis jogs toward it.
// Settings and state are g_LhcSettings; the loop posts UM_LHC_CONTROL to the view.
#pragma once

#include <cstdint>
#include <optional>

#include "devices/height_jog.h"

namespace devices {
// Counter windows per laser height reading.
inline constexpr int kLhcSamples = 10;
}  // namespace devices

// The filtered sensor voltage of ten counter windows, one per millisecond: the mean of
// the samples within 1 V of the mean of all. None when no window had counts or none lay
// within 1 V: a sensor that sends nothing is no reading, not 0 V.
std::optional<float> ReadLHCVoltage();

// The sensor voltage of one window of counts (reference at 4 MHz): the minimum voltage
// up to 25 kHz, the maximum from 225 kHz, in a straight line between.
float LhcVoltageOfCounts(std::int32_t reference, std::int32_t signal);

struct LhcLoopState {
    bool suspended = false;
    std::int64_t suspendedAt = 0;
    float seenTarget = 0.0f;
    HeightJog jog;
};

// One pass, without the 1 ms pause that closes it.
void LhcControlCycle(LhcLoopState& loop);
// The rest of a pass once the reading is in.
void LhcUseReading(LhcLoopState& loop, std::optional<float> reading);

// The thread procedure: runs passes while the program runs and no stop was asked;
// keeps g_LHCControlThreadAlive. Returns 0.
int LHCControlThread();
