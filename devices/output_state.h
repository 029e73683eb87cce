// Whether a digital output is on, read back from the port image last written.
#pragma once

#include <cstdint>

// Output `n` (1 to 128): its bit mask when it is logically on (active-low outputs
// inverted), 0 when off, unconfigured, out of range or without a shared block.
std::uint32_t OutputActiveMask(int n);
