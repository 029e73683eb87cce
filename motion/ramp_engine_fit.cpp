// Fitting a record's ramp fields to the engine's per-tick arithmetic (see ramp.h).
//
// The engine's acceleration (ramp_engine_steps.h) counts up one tick at a time until the
// speed reaches the cruise speed; its deceleration walks the same count back down. The
// simulations below step that arithmetic a run of ticks at a time, so they cost one pass
// per square mark.
#include <algorithm>
#include <cmath>

#include "motion/ramp.h"
#include "motion/ramp_engine_steps.h"

namespace {

using motion::EngineAcceleration;

std::int64_t IntegerSqrt(std::int64_t value) {
    if (value <= 0) return 0;
    auto root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(value)));
    while (root * root > value) --root;
    while ((root + 1) * (root + 1) <= value) ++root;
    return root;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

// The engine's tick count when its deceleration starts, `ticks` accelerating ticks after
// the record started (fewer when the speed reached cruise first).
std::int64_t EngineCountAtDecel(const RampState& st, const RampPlan& plan, std::int64_t ticks) {
    const std::int64_t top = plan.cruiseSpeed * motion::kRampOne;
    EngineAcceleration e(st, plan.startSpeed);
    while (ticks > 0 && e.v < top) {
        if (e.TakeMark(ticks)) continue;
        const std::int64_t run = e.Run(ticks);
        if (e.delta > 0 && CeilDiv(top - e.v, e.delta) <= run) {
            const std::int64_t adds = CeilDiv(top - e.v, e.delta);
            const std::int64_t v = e.v + adds * e.delta;
            // The tick that passes the cruise speed clamps instead of counting.
            return e.count + adds - 1 + (v / motion::kRampOne == plan.cruiseSpeed ? 1 : 0);
        }
        e.v += run * e.delta;
        e.count += run;
        ticks -= run;
    }
    return e.count;
}

// Raises the linear start until the engine is at cruise after accelTicks ticks: steeper
// within the speed step first, then, at the full step, a few ticks longer (started lower
// on the count, so the square marks keep their places).
void BankShortfall(RampState& st, const RampPlan& plan, std::int64_t capInc) {
    const std::int64_t target = plan.cruiseSpeed * motion::kRampOne;
    const std::int64_t ticks = plan.accelTicks;
    const std::int64_t shortfall = target - EngineRampSpeedAfter(st, plan.startSpeed, ticks);
    const bool marksAhead = st.count <= st.nextSquare;
    const std::int64_t linear = marksAhead ? std::min<std::int64_t>(st.nextSquare - st.count, ticks) : ticks;

    if (linear > 0 && st.inc + CeilDiv(shortfall, linear) <= capInc) {
        st.inc += static_cast<std::uint32_t>(CeilDiv(shortfall, linear));
        return;
    }
    st.inc = static_cast<std::uint32_t>(std::max<std::int64_t>(st.inc, capInc));
    if (!marksAhead) return;

    auto reaches = [&](std::int64_t extra) {
        RampState trial = st;
        trial.count = static_cast<std::int32_t>(st.count - extra);
        return EngineRampSpeedAfter(trial, plan.startSpeed, ticks) >= target;
    };
    if (reaches(0)) return;
    std::int64_t high = 1;
    while (high < ticks && !reaches(high)) high = std::min(high * 2, ticks);
    if (!reaches(high)) return;
    std::int64_t low = high / 2;
    while (high - low > 1) {
        const std::int64_t mid = (low + high) / 2;
        (reaches(mid) ? high : low) = mid;
    }
    st.count -= static_cast<std::int32_t>(high);
}

// Moves the start of the straight run to the end speed up to the first square mark whose
// level is at or above the end speed and which the deceleration still passes; without
// one, the whole deceleration is straight.
void GuardLinearMark(RampState& st, const RampPlan& plan) {
    std::int64_t firstMark;
    std::int64_t firstLevel;
    std::int64_t decelCount;
    if (plan.accelTicks > 0) {
        firstMark = IntegerSqrt(st.nextSquare);
        firstLevel = st.base;
        decelCount = EngineCountAtDecel(st, plan, plan.ticks - plan.decelTicks);
    } else {
        firstMark = IntegerSqrt(st.nextSquare - (st.gap - 2));
        firstLevel = st.base - st.step;
        decelCount = st.count;
    }
    const std::int64_t endLevel = plan.endSpeed * motion::kRampOne;
    auto level = [&](std::int64_t mark) { return firstLevel + (mark - firstMark) * static_cast<std::int64_t>(st.step); };

    std::int64_t mark = IntegerSqrt(st.linearMark);
    while (mark * mark < decelCount && level(mark) < endLevel) ++mark;
    const bool usable = mark * mark < decelCount && level(mark) >= endLevel;
    st.linearMark = usable ? static_cast<std::int32_t>(mark * mark) : 0;
}

// A record that only accelerates, when an even rise over all its ticks is one the
// engine's speed limiter follows all the way (at most a / v + 1 and the speed step a
// tick, tightest at the cruise speed), runs as one straight line: the count starts far
// enough below the next square mark that no mark falls inside the record. Square marks
// cost a tick each, and the steeper run that makes up for them can outpace the limiter
// near the top. With no deceleration to come, where the count ends does not matter.
void StraightAcceleration(RampState& st, const RampPlan& plan, std::int64_t cap) {
    const std::int64_t rise = (plan.cruiseSpeed - plan.startSpeed) * motion::kRampOne;
    const std::int64_t even = CeilDiv(rise, plan.accelTicks);
    const std::int64_t followed =
        std::min<std::int64_t>(cap, std::max(plan.accel, 1) / plan.cruiseSpeed + 1) * motion::kRampOne;
    if (even > followed) return;
    st.inc = static_cast<std::uint32_t>(even);
    st.count = static_cast<std::int32_t>(static_cast<std::int64_t>(st.nextSquare) - plan.accelTicks - 1);
}

}  // namespace

std::int64_t EngineRampSpeedAfter(const RampState& st, int startSpeed, std::int64_t ticks) {
    EngineAcceleration e(st, startSpeed);
    while (ticks > 0) {
        if (e.TakeMark(ticks)) continue;
        const std::int64_t run = e.Run(ticks);
        e.v += run * e.delta;
        e.count += run;
        ticks -= run;
    }
    return e.v;
}

RampState FitRampToEngine(RampState st, const RampPlan& plan, std::uint16_t cap) {
    if (static_cast<std::int32_t>(st.inc) < 0) st.inc = 0;
    const std::int64_t capInc = std::max<std::int64_t>(cap, 1) * motion::kRampOne;
    if (plan.accelTicks > 0 && plan.cruiseSpeed > plan.startSpeed && st.inc > 0 &&
        EngineRampSpeedAfter(st, plan.startSpeed, plan.accelTicks) <
            plan.cruiseSpeed * motion::kRampOne) {
        BankShortfall(st, plan, capInc);
    }
    if (plan.decelTicks == 0 && plan.accelTicks > 0 && plan.cruiseSpeed > plan.startSpeed) {
        StraightAcceleration(st, plan, std::max<std::int64_t>(cap, 1));
    }
    if (plan.decelTicks > 0 && st.linearMark != 0) GuardLinearMark(st, plan);
    return st;
}
