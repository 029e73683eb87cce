// The whole-seconds clock of the torch: the torch-on and torch-off times that the torch
// commands stamp, and the delays the height-control loops count from them.
//
// One clock for both sides, so a delay counted by a loop starts at the very second the
// command stamped. Tests put a clock of their own in place of the wall clock.
#pragma once

#include <cstdint>

using HeightClockFunction = std::int64_t (*)();

// Seconds since the epoch, whole (the wall clock), or what the clock set in its place
// says. Any thread.
std::int64_t HeightClockSeconds();

// Puts `clock` in place of the wall clock; null puts the wall clock back. Set before the
// threads that read the clock start.
void SetHeightClock(HeightClockFunction clock);
