// The torch height control loop: about once a millisecond it reads the arc voltage and
// moves the height axis down when the voltage is too high, up when it is too low; it also
// runs the timed steps of a pierce (the move to the cutting height, the control delay),
// suspends the control after a voltage jump and adopts the measured voltage as the
// target when asked.
//
// Everything it works on is the live configuration g_ActiveThcConfig; it tells the view
// about new readings and an adopted target by posting UM_THC_CONTROL.
#pragma once

#include <cstdint>
#include <optional>

#include "devices/height_jog.h"

namespace devices {
// The move to the cutting height runs at least this fast, units per minute.
inline constexpr float kMinCutHeightFeed = 20.0f;
}  // namespace devices

// What the loop keeps from one cycle to the next.
struct ThcLoopState {
    bool suspended = false;
    std::int64_t suspendedAt = 0;  // whole seconds of the height clock
    float reading = 0.0f;          // the last reading taken
    HeightJog jog;
};

// One cycle, without the 1 ms pause that closes it: the torch-off case, the reading
// (A/D or counters), then ThcUseReading.
void ThcControlCycle(ThcLoopState& loop);

// The rest of a cycle once the reading is in: from the range check to the height words.
// No reading (none) stops the move as a reading out of range does.
void ThcUseReading(ThcLoopState& loop, std::optional<float> reading);

// The thread procedure: runs cycles while the program runs, "THC=" is in force and no
// stop was asked (height_threads.h); keeps g_THCControlThreadAlive. Returns 0.
int THCControlThread();
