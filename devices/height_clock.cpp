// The torch's whole-seconds clock.
#include "devices/height_clock.h"

#include <atomic>
#include <ctime>

namespace {

// The default clock behind a swappable atomic function pointer; readers call whatever it holds,
// and setting null restores this one.
std::int64_t WallClockSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::atomic<HeightClockFunction> g_HeightClock{WallClockSeconds};

}  // namespace

std::int64_t HeightClockSeconds() { return g_HeightClock.load()(); }

void SetHeightClock(HeightClockFunction clock) { g_HeightClock.store(clock != nullptr ? clock : WallClockSeconds); }
