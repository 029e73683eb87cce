// Whether a digital output is on, read back from the I/O image.
#pragma once

#include <cstdint>

namespace uicore {

// Output `n` (1 to 128): its bit mask when it is logically on (active-low outputs
// inverted), 0 when off, unconfigured, out of range or without a shared block.
std::uint32_t IsOutputActive(int n);

}  // namespace uicore
