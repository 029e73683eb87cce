// The square-mark ramp model: ramp shapes, the speeds and tick counts they give, and the
// ramp fields of a record.
//
// Integer divisions truncate toward zero and square roots are double precision, as the
// engine's state depends on every bit; the few quotients marked as such are taken in
// floating point and truncated.
#include "motion/speed/ramp.h"

#include <algorithm>
#include <cmath>

namespace {

std::int64_t AtLeastOne(std::int64_t value) { return std::max<std::int64_t>(value, 1); }

// sqrt(2a): the speed of square mark 1, in steps per second.
double MarkSpeed(std::int64_t a) { return std::sqrt(2.0 * static_cast<double>(a)); }

// A truncated quotient stored in a 32-bit ramp word, two's complement when negative.
std::uint32_t RampWord(double value) {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(value));
}

// The square step that joins the marks of two ramps: a when they share the mark, else the
// acceleration that takes the speed of the lower mark to the speed of the upper one.
std::uint32_t SquareStep(std::int64_t a, std::int64_t vUpper, std::int64_t nUpper, std::int64_t vLower,
                         std::int64_t nLower) {
    std::int64_t t = a;
    if (nUpper != nLower) t = (vUpper * vUpper - vLower * vLower) / ((nUpper - nLower) * 2);
    t = std::max<std::int64_t>(t, 0);
    return RampWord(std::sqrt(2.0 * static_cast<double>(t)) * motion::kRampOne);
}

// A deceleration that starts `ticks` above the square mark n (speed v, gap to the mark
// above) at the speed `from`: the count and the mark above, the level one square step
// over the mark, and the increment that puts the first tick on the straight run to it.
void StartAboveMark(RampState& st, std::int64_t n, std::int64_t v, std::int64_t gap, std::int64_t ticks,
                    std::int64_t from) {
    st.count = static_cast<std::int32_t>(n + ticks - 1);
    st.nextSquare = static_cast<std::int32_t>(n + gap);
    st.gap = static_cast<std::uint16_t>(gap + 2);
    st.base = v * motion::kRampOne + st.step;
    st.inc = RampWord(static_cast<double>(st.step) / gap * ticks - static_cast<double>((from - v) * motion::kRampOne));
}

}  // namespace

AccelRamp ComputeAccelRamp(std::int64_t s0, std::int64_t a, std::int64_t cap) {
    a = AtLeastOne(a);
    cap = AtLeastOne(cap);
    const std::uint64_t vlin = std::max<std::uint64_t>(static_cast<std::uint64_t>(s0),
                                                       static_cast<std::uint64_t>(a / cap));
    const std::uint64_t n0 = vlin * vlin / static_cast<std::uint64_t>(2 * a);
    const std::int64_t k = std::max<std::int64_t>(
        static_cast<std::int64_t>(std::sqrt(static_cast<double>(n0))) + 1, 2);

    AccelRamp ramp;
    ramp.n = k * k;
    ramp.vk = static_cast<std::int64_t>(MarkSpeed(a) * static_cast<double>(k));
    ramp.gap = 2 * k + 1;
    ramp.inc = (ramp.vk - s0) * motion::kRampOne / (ramp.gap - 2);
    // The engine's speed limiter lets a tick rise by at most a / v + 1 (and the speed
    // step): the linear start reaches up to vk, above a / cap, so held to what the limiter
    // still follows at vk, or the engine falls behind every speed planned from it.
    const std::int64_t followed = std::min(cap, a / std::max<std::int64_t>(ramp.vk, 1) + 1);
    ramp.inc = std::max(std::min(ramp.inc, followed * motion::kRampOne), motion::kRampOne);
    ramp.lin = static_cast<std::int64_t>(static_cast<std::uint64_t>((ramp.vk - s0) * motion::kRampOne) /
                                         static_cast<std::uint64_t>(ramp.inc)) +
               1;
    return ramp;
}

DecelRamp ComputeDecelRamp(std::int64_t v, std::int64_t a) {
    a = AtLeastOne(a);
    const std::int64_t nv = v * v / (2 * a);
    const std::int64_t m = static_cast<std::int64_t>(std::sqrt(static_cast<double>(nv)));

    DecelRamp ramp;
    ramp.m = m * m;
    ramp.vm = static_cast<std::int64_t>(MarkSpeed(a) * static_cast<double>(m));
    if (ramp.m == 0) {
        ramp.m = -999999;
        ramp.vm = motion::kMinStepRate;
    }
    ramp.rest = nv - ramp.m + 1;
    ramp.gapD = 2 * m + 1;
    return ramp;
}

int RampSpeedAfter(std::int64_t s0, std::int64_t a, std::int64_t n, std::int64_t cap) {
    if (n == 0) return static_cast<int>(s0);
    const AccelRamp ramp = ComputeAccelRamp(s0, a, cap);
    const std::int64_t markStep =
        static_cast<std::int64_t>(MarkSpeed(AtLeastOne(a)) * motion::kRampOne);

    std::int64_t speed;
    const std::int64_t r = n - ramp.lin;
    if (r > 0) {
        const std::int64_t p = ramp.n + r;
        const std::int64_t m = static_cast<std::int64_t>(std::sqrt(static_cast<double>(p)));
        speed = markStep * m + (p - m * m) * (markStep / (2 * m + 1));
    } else {
        speed = s0 * motion::kRampOne + ramp.inc * n;
    }
    const std::int64_t whole = speed / motion::kRampOne;
    return whole <= motion::kMinStepRate ? motion::kMinStepRate : static_cast<int>(whole);
}

RampSpeedsAt::RampSpeedsAt(std::int64_t a, std::int64_t cap)
    : a_(a),
      cap_(cap),
      accel_(AtLeastOne(a)),
      step_(AtLeastOne(cap)),
      linearReach_(static_cast<std::uint64_t>(accel_ / step_)),
      twoAccel_(static_cast<std::uint64_t>(2 * accel_)),
      markSpeed_(MarkSpeed(accel_)),
      markStep_(static_cast<std::int64_t>(markSpeed_ * motion::kRampOne)) {}

// ComputeAccelRamp and RampSpeedAfter, operation for operation.
int RampSpeedsAt::After(std::int64_t s0, std::int64_t n) const {
    if (n == 0) return static_cast<int>(s0);
    const std::uint64_t vlin = std::max<std::uint64_t>(static_cast<std::uint64_t>(s0), linearReach_);
    const std::uint64_t n0 = vlin * vlin / twoAccel_;
    const std::int64_t k = std::max<std::int64_t>(static_cast<std::int64_t>(std::sqrt(static_cast<double>(n0))) + 1, 2);
    const std::int64_t vk = static_cast<std::int64_t>(markSpeed_ * static_cast<double>(k));
    std::int64_t inc = (vk - s0) * motion::kRampOne / (2 * k - 1);
    const std::int64_t followed = std::min(step_, accel_ / std::max<std::int64_t>(vk, 1) + 1);
    inc = std::max(std::min(inc, followed * motion::kRampOne), motion::kRampOne);
    const std::int64_t lin =
        static_cast<std::int64_t>(static_cast<std::uint64_t>((vk - s0) * motion::kRampOne) / static_cast<std::uint64_t>(inc)) + 1;

    std::int64_t speed;
    const std::int64_t r = n - lin;
    if (r > 0) {
        const std::int64_t p = k * k + r;
        const std::int64_t m = static_cast<std::int64_t>(std::sqrt(static_cast<double>(p)));
        speed = markStep_ * m + (p - m * m) * (markStep_ / (2 * m + 1));
    } else {
        speed = s0 * motion::kRampOne + inc * n;
    }
    const std::int64_t whole = speed / motion::kRampOne;
    return whole <= motion::kMinStepRate ? motion::kMinStepRate : static_cast<int>(whole);
}

int RampTickCount(std::int64_t sa, std::int64_t sb, std::int64_t a, std::int64_t cap) {
    if (sb <= sa) return 0;
    const AccelRamp up = ComputeAccelRamp(sa, a, cap);
    const DecelRamp down = ComputeDecelRamp(sb, a);
    if (up.vk > down.vm) return static_cast<int>((sb - sa) * motion::kRampOne / up.inc + 1);
    return static_cast<int>(up.lin + down.m - up.n + down.rest);
}

RampState ComputeRecordRamp(const RampPlan& plan, std::uint16_t cap) {
    const std::int64_t s = plan.startSpeed;
    const std::int64_t c = plan.cruiseSpeed;
    const std::int64_t e = plan.endSpeed;
    const std::int64_t a = AtLeastOne(plan.accel);
    const DecelRamp top = ComputeDecelRamp(c, a);

    RampState st;
    if (plan.accelTicks > 0) {
        const AccelRamp up = ComputeAccelRamp(s, a, cap);
        if (up.vk < c && (up.vk < top.vm || top.vm < s)) {
            st.count = static_cast<std::int32_t>(up.n - up.lin);
            st.nextSquare = static_cast<std::int32_t>(up.n);
            st.base = up.vk * motion::kRampOne;
            st.gap = static_cast<std::uint16_t>(up.gap);
            st.inc = static_cast<std::uint32_t>(up.inc);
            st.step = SquareStep(a, top.vm, top.m, up.vk, up.n);
        } else {
            // The cruise speed comes before the first square mark: one straight run.
            st.count = static_cast<std::int32_t>(top.m + top.rest - plan.accelTicks);
            st.nextSquare = static_cast<std::int32_t>(top.m);
            st.base = top.vm * motion::kRampOne;
            st.gap = static_cast<std::uint16_t>(top.gapD);
            st.inc = RampWord(static_cast<double>(c - s) / plan.accelTicks * motion::kRampOne);
            st.step = static_cast<std::uint32_t>(static_cast<std::int64_t>(MarkSpeed(a)) * motion::kRampOne);
        }
    }
    if (plan.decelTicks > 0) {
        const AccelRamp end = ComputeAccelRamp(e, a, motion::kFallStep);
        if (plan.accelTicks > 0) {
            st.linearMark = end.vk < top.vm ? static_cast<std::int32_t>(end.n) : 0;
        } else if (top.vm > e) {
            st.step = SquareStep(a, top.vm, top.m, end.vk, end.n);
            StartAboveMark(st, top.m, top.vm, top.gapD, top.rest, c);
            st.linearMark = end.vk < top.vm ? static_cast<std::int32_t>(end.n) : 0;
        } else if (end.vk < s) {
            st.step = SquareStep(a, top.vm, top.m, end.vk, end.n);
            StartAboveMark(st, end.n, end.vk, end.gap, end.lin, s);
            st.linearMark = static_cast<std::int32_t>(end.n);
        }
    }
    return st;
}
