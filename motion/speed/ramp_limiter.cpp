// The engine's tick rate behind its ramp: the speed limiter lets each tick rise by at most
// Accel / v + 1 (and the speed step), and a record that ends while still accelerating ends
// where the limiter has got to, which inside a steep square-mark gap is below the ramp.
#include <algorithm>

#include "motion/speed/ramp.h"
#include "motion/speed/ramp_engine_steps.h"

namespace {

using motion::CeilDiv;
using motion::RisingStep;

// The record that accelerates over all its ticks to the highest speed they reach.
RampPlan WholeAcceleration(int startSpeed, int accel, int ticks, int atLeast, std::uint16_t cap) {
    const int top = std::max(RampSpeedAfter(startSpeed, accel, ticks, cap), atLeast);
    return {startSpeed, top, top, accel, ticks, 0, ticks};
}

bool OnlyAccelerates(const RampPlan& plan) {
    return plan.decelTicks == 0 && plan.accelTicks > 0 && plan.cruiseSpeed > plan.startSpeed;
}

// The engine's tick rate after the record's ticks: its ramp stepped a run of plain ticks at
// a time while the tick rate keeps up with it (each tick of the run rises by no more than
// the limiter allows at the run's top), tick by tick while it trails.
std::int64_t FollowedEndSpeed(const RampState& st, const RampPlan& plan, std::int64_t cap) {
    const std::int64_t top = plan.cruiseSpeed * motion::kRampOne;
    const std::int64_t accel = plan.accel;
    motion::EngineAcceleration e(st, plan.startSpeed);
    std::int64_t rate = plan.startSpeed;
    auto follow = [&](std::int64_t target) { rate = motion::FollowRamp(rate, target, accel, cap); };
    std::int64_t ticks = plan.ticks;
    while (ticks > 0 && e.v < top) {
        if (e.TakeMark(ticks)) {
            follow(e.v / motion::kRampOne);
            continue;
        }
        const std::int64_t run = e.Run(ticks);
        const std::int64_t runTop = std::min(e.v + run * e.delta, top) / motion::kRampOne;
        if (rate == e.v / motion::kRampOne && CeilDiv(e.delta, motion::kRampOne) <= RisingStep(accel, runTop, cap)) {
            e.v = std::min(e.v + run * e.delta, top);
            e.count += run;
            rate = runTop;
            ticks -= run;
            continue;
        }
        e.v += e.delta;
        if (e.v / motion::kRampOne > plan.cruiseSpeed) e.v = top;
        ++e.count;
        --ticks;
        follow(e.v / motion::kRampOne);
    }
    // At the cruise speed the ramp holds and the tick rate closes in at a constant step.
    const std::int64_t step = RisingStep(accel, plan.cruiseSpeed, cap);
    if (e.v >= top && rate < plan.cruiseSpeed) rate = std::min<std::int64_t>(plan.cruiseSpeed, rate + ticks * step);
    return rate;
}

bool OnlyDecelerates(const RampPlan& plan) {
    return plan.accelTicks == 0 && plan.decelTicks == plan.ticks && plan.ticks > 0 && plan.endSpeed < plan.startSpeed;
}

}  // namespace

RampState ReleaseRamp(const RampPlan& plan, std::uint16_t cap) {
    if (OnlyDecelerates(plan) && StraightFallFollowed(plan.startSpeed, plan.endSpeed, plan.accel, plan.decelTicks) &&
        plan.startSpeed > RampSpeedAfter(plan.endSpeed, plan.accel, plan.decelTicks, motion::kFallStep)) {
        // Faster than the square marks fall: the stop was planned as one straight line.
        RampState st = ComputeRecordRamp(plan, cap);
        st.linearMark = 0;
        return st;
    }
    if (!OnlyAccelerates(plan)) return FitRampToEngine(ComputeRecordRamp(plan, cap), plan, cap);
    const RampPlan whole = WholeAcceleration(plan.startSpeed, plan.accel, plan.ticks, plan.cruiseSpeed, cap);
    return FitRampToEngine(ComputeRecordRamp(whole, cap), whole, cap);
}

int FollowedSpeedAfter(int startSpeed, int accel, int ticks, int cap) {
    if (ticks <= 0) return startSpeed;
    const int start = std::max(startSpeed, motion::kMinStepRate);
    const auto speedStep = static_cast<std::uint16_t>(cap);
    const int straight = StraightRiseReach(start, accel, ticks, cap);
    const RampPlan whole = WholeAcceleration(start, accel, ticks, start, speedStep);
    if (whole.cruiseSpeed <= start) return std::max(whole.cruiseSpeed, straight);
    return std::max(static_cast<int>(FollowedEndSpeed(ReleaseRamp(whole, speedStep), whole, speedStep)), straight);
}
