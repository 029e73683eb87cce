// The stop sequence: what a stop code in StopRequest does to the run.
#pragma once

#include <cstdint>

// Stop codes.
inline constexpr int32_t kStopOperator = 1;    // decelerate over StopTicks1 and end the run
inline constexpr int32_t kStopLimit = 2;       // a limit input of the running record
inline constexpr int32_t kStopClear = 3;       // RunState back to 0
inline constexpr int32_t kStopProbe = 4;       // probe stop as the record's flags ask
inline constexpr int32_t kStopProbeError = 5;  // probe tripped during a record without flags

// Acts on StopRequest and clears it; codes outside 1 to 5 are cleared without effect.
// While the operator's stop ramp runs, a limit or probe stop never turns it into a
// continuation of the run: the operator's stop always ends it.
void KpStopSequence();
// A stop of this code on a record of this kind lets the run go on afterwards.
bool KpStopContinuesRun(int32_t code, uint8_t kind);
