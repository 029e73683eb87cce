// The engine's acceleration arithmetic on a record's ramp fields, stepped by the planner
// a run of plain ticks at a time (internal to the ramp files).
//
// Per tick until the speed V reaches the cruise speed: at a square mark (RampCount =
// RampNextSquare) the level moves on, the next mark is RampGap further, RampInc becomes
// RampStep / RampGap and RampGap grows by 2, V unchanged; otherwise V += RampInc. The
// count goes up by one each tick until V is clamped at cruise.
#pragma once

#include <algorithm>
#include <cstdint>

#include "motion/speed/ramp.h"

namespace motion {

inline std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

// The limiter's rise for a tick whose ramp speed is `target`.
inline std::int64_t RisingStep(std::int64_t accel, std::int64_t target, std::int64_t cap) {
    return std::min(accel / std::max<std::int64_t>(target, 1) + 1, cap);
}

struct EngineAcceleration {
    std::int64_t v;
    std::int64_t count;
    std::int64_t next;
    std::int64_t gap;
    std::int64_t delta;
    std::int64_t step;
    std::int64_t level;

    // RampInc is a signed word to the engine.
    EngineAcceleration(const RampState& st, int startSpeed)
        : v(startSpeed * kRampOne), count(st.count), next(st.nextSquare), gap(st.gap),
          delta(static_cast<std::int32_t>(st.inc)), step(st.step), level(st.base) {}

    // The tick of a square mark, when there is one: the increment changes, V stays.
    bool TakeMark(std::int64_t& ticks) {
        if (count != next) return false;
        level += step;
        next += gap;
        delta = gap != 0 ? step / gap : 0;
        gap += 2;
        ++count;
        --ticks;
        return true;
    }

    // Plain ticks before the next mark (all of them when no mark lies ahead).
    std::int64_t Run(std::int64_t ticks) const { return count < next ? std::min(ticks, next - count) : ticks; }
};

// The engine's speed limiter: the tick rate moves toward the ramp speed by at most
// Accel / target + 1 (and the speed step) a tick up, Accel / rate + 1 a tick down.
inline std::int64_t FollowRamp(std::int64_t rate, std::int64_t target, std::int64_t accel, std::int64_t cap) {
    if (rate < target) return std::min(rate + RisingStep(accel, target, cap), target);
    if (rate > target) return std::max(rate - std::min<std::int64_t>(accel / rate + 1, 0x7FFF), target);
    return rate;
}

// The linear mark a record's deceleration is given (see FitRampToEngine): a square mark
// the engine's speed arrives at not below the end speed, or 0 for the whole deceleration
// straight, chosen so that the tick rate behind the limiter ends at the end speed.
std::int32_t EngineLinearMark(const RampState& st, const RampPlan& plan, std::uint16_t cap);

}  // namespace motion
