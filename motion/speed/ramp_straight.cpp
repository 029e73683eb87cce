// The speeds a record can reach along one straight run of its ramp that the engine's
// speed limiter follows every tick.
//
// A short record's ramp fields can run its speed as one straight line: rising, with no
// square mark inside the record (see StraightAcceleration); falling, with linear mark 0,
// which divides what lies above the end speed evenly over the record's ticks. The tick
// rate stays on such a line while no tick asks for more than the limiter allows: rising,
// min(Accel / v + 1, speed step) with v the tick's ramp speed; falling, Accel / v + 1 with
// v the rate before the tick, and no speed step at all. Both are tightest at the line's
// top, so a line from lo to hi over n ticks is followed when every tick's whole change,
// ceil((hi - lo) / n), is within the allowance at hi. On chains of two-step records the
// square-mark model reaches a fraction of these speeds, and its stop climbs down the
// speed step the limiter only puts on rising speeds.
#include <algorithm>
#include <cmath>

#include "motion/speed/ramp.h"
#include "motion/speed/ramp_engine_steps.h"

namespace {

using motion::CeilDiv;

// The change per tick a straight line from lo to hi over n ticks asks for, whole steps.
std::int64_t ChangePerTick(std::int64_t lo, std::int64_t hi, std::int64_t n) { return CeilDiv(hi - lo, n); }

bool RiseFollowed(std::int64_t lo, std::int64_t hi, std::int64_t a, std::int64_t n, std::int64_t cap) {
    return ChangePerTick(lo, hi, n) <= motion::RisingStep(a, hi, cap);
}

bool FallFollowed(std::int64_t lo, std::int64_t hi, std::int64_t a, std::int64_t n) {
    return ChangePerTick(lo, hi, n) <= std::min<std::int64_t>(a / std::max<std::int64_t>(hi, 1) + 1, 0x7FFF);
}

// The largest hi >= lo for which `followed(hi)` holds, starting from an estimate: the
// test falls as hi grows, and the estimate is off by the truncations only.
template <typename Followed>
std::int64_t HighestFollowed(std::int64_t lo, double estimate, Followed followed) {
    std::int64_t hi = std::max(lo, static_cast<std::int64_t>(estimate));
    while (hi > lo && !followed(hi)) --hi;
    while (followed(hi + 1)) ++hi;
    return hi;
}

// The root of hi² - (lo + n)·hi - n·a = 0: where hi - lo = n (a / hi + 1).
double LimiterRoot(std::int64_t lo, std::int64_t a, std::int64_t n) {
    const double b = static_cast<double>(lo + n);
    return (b + std::sqrt(b * b + 4.0 * static_cast<double>(n) * static_cast<double>(a))) / 2.0;
}

}  // namespace

int StraightRiseReach(int startSpeed, int accel, int ticks, int cap) {
    const std::int64_t lo = std::max(startSpeed, motion::kMinStepRate);
    if (ticks <= 0) return static_cast<int>(lo);
    const std::int64_t a = std::max(accel, 1);
    const std::int64_t step = std::max(cap, 1);
    const double estimate = std::min(LimiterRoot(lo, a, ticks), static_cast<double>(lo + ticks * step));
    return static_cast<int>(
        HighestFollowed(lo, estimate, [&](std::int64_t hi) { return RiseFollowed(lo, hi, a, ticks, step); }));
}

int StraightFallReach(int endSpeed, int accel, int ticks) {
    const std::int64_t lo = std::max(endSpeed, motion::kMinStepRate);
    if (ticks <= 0) return static_cast<int>(lo);
    const std::int64_t a = std::max(accel, 1);
    return static_cast<int>(
        HighestFollowed(lo, LimiterRoot(lo, a, ticks), [&](std::int64_t hi) { return FallFollowed(lo, hi, a, ticks); }));
}

bool StraightFallFollowed(int startSpeed, int endSpeed, int accel, int ticks) {
    return ticks > 0 && startSpeed >= endSpeed && FallFollowed(endSpeed, startSpeed, std::max(accel, 1), ticks);
}

int StopSpeedAfter(int endSpeed, int accel, int ticks, int cap) {
    return std::max(RampSpeedAfter(endSpeed, accel, ticks, motion::kFallStep), StraightFallReach(endSpeed, accel, ticks));
}
