// Fitting a record's ramp fields to the engine's per-tick arithmetic (see ramp.h).
//
// The engine's acceleration (ramp_engine_steps.h) counts up one tick at a time until the
// speed reaches the cruise speed; its deceleration walks the same count back down. The
// simulations below step that arithmetic a run of ticks at a time, so they cost one pass
// per square mark.
#include <algorithm>

#include "motion/speed/ramp.h"
#include "motion/speed/ramp_engine_steps.h"

namespace {

using motion::EngineAcceleration;

using motion::CeilDiv;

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
    if (plan.decelTicks > 0 && st.linearMark != 0) st.linearMark = motion::EngineLinearMark(st, plan, cap);
    return st;
}
