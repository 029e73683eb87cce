// One window of the card's frequency counters (plug-in message 14): the counts of the
// 4 MHz reference and of the measured input that passed in it.
//
// Both height-control loops measure this way, and the message lets the interrupt lock go
// while its window fills, so a second message could start in between and overwrite the
// counts: the message and the read of its two counts are one step under one lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

namespace devices {
// Reference counts per second.
inline constexpr double kCounterReferenceHz = 4'000'000.0;
}  // namespace devices

struct CounterWindow {
    std::int32_t reference;
    std::int32_t signal;
};

extern std::mutex g_CounterWindowLock;

// The counts of one window; none when the message could not be sent or there is no block.
std::optional<CounterWindow> ReadCounterWindow();
