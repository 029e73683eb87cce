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

bool FallFollowed(std::int64_t lo, std::int64_t hi, std::int64_t a, std::int64_t n) {
    return CeilDiv(hi - lo, n) <= std::min<std::int64_t>(a / std::max<std::int64_t>(hi, 1) + 1, 0x7FFF);
}

// The highest hi >= lo whose straight line from lo over n ticks changes by no more than
// Accel / hi + 1 and `step` a tick, in closed form (the release walk asks for it for
// every record of a stopping distance). With j = ceil((hi - lo) / n) - 1 the first bound
// is hi * j <= a: for a given j, hi runs from lo + j n + 1 to lo + (j + 1) n and may not
// pass a / j. Below the j where lo + (j + 1) n meets a / j the top of the run binds, above
// it a / j does, so the highest hi lies at one of the j next to that crossing.
std::int64_t LimiterReach(std::int64_t lo, std::int64_t a, std::int64_t n, std::int64_t step) {
    const double b = static_cast<double>(lo + n);
    const double crossing =
        (std::sqrt(b * b + 4.0 * static_cast<double>(n) * static_cast<double>(a)) - b) / (2.0 * static_cast<double>(n));
    const auto near = static_cast<std::int64_t>(crossing);
    std::int64_t best = lo + n;  // j = 0: one whole step a tick is always allowed
    for (std::int64_t j = std::max<std::int64_t>(near - 1, 1); j <= near + 2; ++j) {
        const std::int64_t top = std::min(lo + (j + 1) * n, a / j);
        if (top > lo + j * n) best = std::max(best, top);
    }
    return std::min(best, lo + n * step);
}

}  // namespace

int StraightRiseReach(int startSpeed, int accel, int ticks, int cap) {
    const std::int64_t lo = std::max(startSpeed, motion::kMinStepRate);
    if (ticks <= 0) return static_cast<int>(lo);
    return static_cast<int>(LimiterReach(lo, std::max(accel, 1), ticks, std::max(cap, 1)));
}

int StraightFallReach(int endSpeed, int accel, int ticks) {
    const std::int64_t lo = std::max(endSpeed, motion::kMinStepRate);
    if (ticks <= 0) return static_cast<int>(lo);
    return static_cast<int>(LimiterReach(lo, std::max(accel, 1), ticks, 0x7FFF));
}

bool StraightFallFollowed(int startSpeed, int endSpeed, int accel, int ticks) {
    return ticks > 0 && startSpeed >= endSpeed && FallFollowed(endSpeed, startSpeed, std::max(accel, 1), ticks);
}

int StopSpeedAfter(int endSpeed, int accel, int ticks, int cap) {
    return std::max(RampSpeedAfter(endSpeed, accel, ticks, motion::kFallStep), StraightFallReach(endSpeed, accel, ticks));
}
