// Limit switches and the probe at interrupt time: the conditioning of the input word, the
// per-tick limit and probe checks of the running record, and the input masks.
#pragma once

#include <cstdint>

// Probe flags of a record.
inline constexpr uint8_t kProbeLatchTrip = 0x01;
inline constexpr uint8_t kProbeLatchRelease = 0x02;
inline constexpr uint8_t kProbeStopOnTrip = 0x04;
inline constexpr uint8_t kProbeStopOnRelease = 0x08;

// At every pass head with a card: the raw status word into the I/O image, then inverted,
// enabled and (when asked) debounced into LimitInputs.
void KpConditionInputs(uint32_t status);
// Inversion and enable masks and the debounce state, after the limit masks changed.
void KpComputeInputMasks();
// For a running move record: a move to switches stops each axis at its switch; any other
// move raises stop code 2 at a limit; the probe latches positions and raises 4 or 5.
void KpCheckLimitsAndProbe(void* record);
// The probe's debounced state: above 0 tripped.
int32_t KpReadProbeInput();
