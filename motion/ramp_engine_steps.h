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

#include "motion/ramp.h"

namespace motion {

struct EngineAcceleration {
    std::int64_t v;
    std::int64_t count;
    std::int64_t next;
    std::int64_t gap;
    std::int64_t delta;
    std::int64_t step;

    EngineAcceleration(const RampState& st, int startSpeed)
        : v(startSpeed * kRampOne), count(st.count), next(st.nextSquare), gap(st.gap), delta(st.inc),
          step(st.step) {}

    // The tick of a square mark, when there is one: the increment changes, V stays.
    bool TakeMark(std::int64_t& ticks) {
        if (count != next) return false;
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

}  // namespace motion
