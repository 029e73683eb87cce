// The two ways the torch height loop reads the arc voltage: the card's A/D converter
// through the engine's handshake, and the card's frequency counters through message 14.
// Control-loop thread only.
#pragma once

#include <optional>

namespace devices {
// The handshake waits at most ten of the card's longest interrupt periods (30 ticks of
// its 1 ms idle period), counted in 1 ms pauses.
inline constexpr int kAdHandshakePauses = 10 * 30;
}  // namespace devices

// One A/D reading, averaged over the last "THCDIV=" B readings. The handshake goes on
// from whatever state the last call left it in, so a reading that timed out does not
// keep the next from starting. None when the engine did not answer within the bound or
// the program is closing.
std::optional<float> ReadThcVoltageAdc();

// One reading of "THCDIV=" B counter windows (20 without it), each followed by a 1 ms
// pause: the mean of the samples within 40 V of the mean of all. None when no window had
// counts, none lay within 40 V, or the program is closing.
std::optional<float> ReadThcVoltageCounter();
