// The card engine's ramp arithmetic and speed limiter, written out here tick by tick to
// step a record's released ramp fields the way the engine will.
//
// A 64-bit 16.16 speed V; at an acceleration square mark only the level, the next mark,
// the increment and the gap move (V stays); RampInc is a signed 32-bit word; the straight
// run to the end speed divides the low 32 bits of V less the end speed, unsigned, by the
// ticks left. The limiter moves the tick rate toward V's whole part by at most
// min(Accel / V + 1, MaxSpeedStep) a tick up and Accel / rate + 1 a tick down.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "motion/speed/ramp.h"

namespace rampstest {

struct EngineTicks {
    std::vector<int> ramp;  // V's whole part after each tick
    std::vector<int> rate;  // the tick rate the card runs each tick at
};

// `rate` is the tick rate the record starts with (the previous record's last).
inline EngineTicks StepEngine(const RampState& st, const RampPlan& plan, int cap = 50, int rate = -1) {
    std::int64_t v = std::max(plan.startSpeed, 20) * motion::kRampOne;
    std::int64_t level = st.base;
    auto delta = static_cast<std::int32_t>(st.inc);
    std::int32_t count = st.count;
    std::int32_t next = st.nextSquare;
    std::uint16_t odd = st.gap;
    const std::int64_t cruise = plan.cruiseSpeed;
    auto share = [&] { return odd != 0 ? static_cast<std::int32_t>(st.step / odd) : 0; };
    auto markDown = [&] {
        level -= st.step;
        odd = static_cast<std::uint16_t>(odd - 2);
        next -= odd;
        delta = share();
    };
    std::int64_t current = rate < 0 ? std::max(plan.startSpeed, 20) : rate;
    EngineTicks out;
    for (int ticks = plan.ticks; ticks > 0; --ticks) {
        if (ticks > plan.decelTicks) {
            if (v / motion::kRampOne < cruise) {
                if (count == next) {
                    level += st.step;
                    next += odd;
                    delta = share();
                    odd = static_cast<std::uint16_t>(odd + 2);
                } else {
                    v += delta;
                }
                if (v / motion::kRampOne > cruise) {
                    delta = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) -
                                                      static_cast<std::uint32_t>(cruise * motion::kRampOne));
                    v = cruise * motion::kRampOne;
                } else {
                    ++count;
                }
            }
        } else {
            if (ticks == plan.decelTicks) {
                if (st.linearMark == 0) {
                    count = 0;
                } else {
                    const std::int32_t old = delta;
                    markDown();
                    v += old;
                }
            }
            if (count == st.linearMark) {
                delta = static_cast<std::int32_t>(
                    (static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(plan.endSpeed * motion::kRampOne)) /
                    static_cast<std::uint32_t>(ticks));
                v -= delta;
            } else if (count == next) {
                v = level;
                markDown();
            } else {
                v -= delta;
            }
            --count;
        }
        if (v < 20 * motion::kRampOne) v = 20 * motion::kRampOne;
        const std::int64_t target = v / motion::kRampOne;
        if (current < target) {
            current = std::min<std::int64_t>(current + std::min<std::int64_t>(plan.accel / target + 1, cap), target);
        } else if (current > target) {
            current = std::max<std::int64_t>(current - (plan.accel / current + 1), target);
        }
        out.ramp.push_back(static_cast<int>(target));
        out.rate.push_back(static_cast<int>(current));
    }
    return out;
}

}  // namespace rampstest
