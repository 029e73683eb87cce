// The engine's deceleration on a record's ramp fields, and the tick its straight run to the
// end speed starts on.
//
// On the first decelerating tick the engine steps its level, gap and next mark back to the
// square mark it last passed and puts the speed back by the increment it last added (with
// linear mark 0 it only sets the count to 0); from there it walks the count down: at a mark
// the speed takes the mark's level, otherwise it falls by RampStep / RampGap. At the linear
// mark it divides what is left above the end speed, unsigned, by the ticks left, and falls
// by that to the end. Its speed limiter lets the tick rate fall by at most Accel / v + 1 a
// tick, so where the square marks fall faster than that the tick rate trails the ramp.
#include <algorithm>
#include <optional>

#include "motion/speed/ramp_engine_steps.h"

namespace {

using motion::EngineAcceleration;
using motion::kRampOne;

using motion::CeilDiv;

std::int64_t Share(std::int64_t step, std::uint16_t gap) { return gap != 0 ? step / gap : 0; }

// The accelerating ticks, the clamp at the cruise speed included: the tick that passes a
// whole step above it stores the overshoot as the increment and holds the speed there.
void Accelerate(EngineAcceleration& e, std::int64_t ticks, std::int64_t cruise) {
    const std::int64_t top = cruise * kRampOne;
    while (ticks > 0 && e.v < top) {
        if (e.TakeMark(ticks)) continue;
        const std::int64_t run = e.Run(ticks);
        if (e.delta > 0 && e.v + run * e.delta >= top) {
            const std::int64_t adds = CeilDiv(top - e.v, e.delta);
            e.v += adds * e.delta;
            e.count += adds;
            if (e.v >= top + kRampOne) {
                e.delta = static_cast<std::int32_t>(static_cast<std::uint32_t>(e.v) - static_cast<std::uint32_t>(top));
                e.v = top;
                --e.count;
            }
            return;
        }
        e.v += run * e.delta;
        e.count += run;
        ticks -= run;
    }
}

// The deceleration with a given linear mark, and the tick rate behind it.
class Deceleration {
public:
    // `cap` is the speed step; without it the ramp alone is stepped, not the tick rate.
    // Without a linear mark the square marks go all the way down.
    Deceleration(const EngineAcceleration& up, const RampPlan& plan, std::optional<std::int64_t> linearMark,
                 std::optional<std::int64_t> cap)
        : v_(up.v), count_(0), next_(up.next), level_(up.level), delta_(up.delta), step_(up.step),
          gap_(static_cast<std::uint16_t>(up.gap)), linearMark_(linearMark), end_(plan.endSpeed * kRampOne),
          accel_(plan.accel), cap_(cap), rate_(up.v / kRampOne) {
        if (linearMark == 0) return;
        count_ = up.count;
        v_ += up.delta;
        MarkDown();
    }

    std::int64_t Speed() const { return v_; }
    std::int64_t Count() const { return count_; }
    bool AtMark() const { return !straight_ && count_ == next_; }

    // Ticks up to the next event (the linear mark, a square mark) or all that are left.
    std::int64_t Run(std::int64_t left) const {
        if (straight_) return left;
        if (AtLinearMark() || count_ == next_) return 1;
        std::int64_t run = left;
        if (next_ < count_) run = std::min(run, count_ - next_);
        if (linearMark_ && *linearMark_ < count_) run = std::min(run, count_ - *linearMark_);
        return run;
    }

    // `run` ticks from here, `left` ticks before the record ends. A plain run whose every
    // tick falls by no more than the limiter allows at its top is followed at once.
    void Step(std::int64_t run, std::int64_t left) {
        if (run > 1 && !AtLinearMark() && !AtMark() && (!cap_ || Followed())) {
            v_ = std::max(v_ - run * delta_, motion::kMinStepRate * kRampOne);
            count_ -= run;
            rate_ = v_ / kRampOne;
            return;
        }
        for (; run > 0; --run, --left) {
            Tick(left);
            rate_ = cap_ ? motion::FollowRamp(rate_, v_ / kRampOne, accel_, *cap_) : v_ / kRampOne;
        }
    }

    std::int64_t Rate() const { return rate_; }

private:
    bool AtLinearMark() const { return linearMark_ && count_ == *linearMark_; }

    // The tick rate is on the ramp and falls by at least the ramp's step a tick.
    bool Followed() const {
        const std::int64_t fall = std::min<std::int64_t>(accel_ / std::max<std::int64_t>(rate_, 1) + 1, 0x7FFF);
        return rate_ == v_ / kRampOne && CeilDiv(delta_, kRampOne) <= fall;
    }

    void MarkDown() {
        level_ -= step_;
        gap_ = static_cast<std::uint16_t>(gap_ - 2);
        next_ -= gap_;
        delta_ = Share(step_, gap_);
    }

    void Tick(std::int64_t left) {
        if (!straight_ && AtLinearMark()) {
            straight_ = true;
            delta_ = (static_cast<std::uint32_t>(v_) - static_cast<std::uint32_t>(end_)) /
                     static_cast<std::uint32_t>(std::max<std::int64_t>(left, 1));
            v_ -= delta_;
        } else if (AtMark()) {
            v_ = level_;
            MarkDown();
        } else {
            v_ -= delta_;
        }
        v_ = std::max(v_, motion::kMinStepRate * kRampOne);
        --count_;
    }

    std::int64_t v_;
    std::int64_t count_;
    std::int64_t next_;
    std::int64_t level_;
    std::int64_t delta_;
    std::int64_t step_;
    std::uint16_t gap_;
    std::optional<std::int64_t> linearMark_;
    std::int64_t end_;
    std::int64_t accel_;
    std::optional<std::int64_t> cap_;
    std::int64_t rate_;
    bool straight_ = false;
};

// The tick rate at the record's end with this linear mark.
std::int64_t EndRate(const EngineAcceleration& up, const RampPlan& plan, std::int64_t linearMark, std::int64_t cap) {
    Deceleration down(up, plan, linearMark, cap);
    for (std::int64_t left = plan.decelTicks; left > 0;) {
        const std::int64_t run = down.Run(left);
        down.Step(run, left);
        left -= run;
    }
    return down.Rate();
}

}  // namespace

std::int32_t motion::EngineLinearMark(const RampState& st, const RampPlan& plan, std::uint16_t cap) {
    EngineAcceleration up(st, plan.startSpeed);
    Accelerate(up, plan.ticks - plan.decelTicks, plan.cruiseSpeed);
    const std::int64_t end = plan.endSpeed * kRampOne;

    // The square marks the deceleration passes whose arriving speed is not below the end
    // speed: a straight run started at one leaves the marks below it behind. The one of
    // the end speed's own ramp comes first, then the whole deceleration straight (mark 0),
    // then the mark whose straight run falls the least a tick.
    bool preferred = false;
    std::int64_t gentlest = 0;
    std::int64_t gentlestSlope = 0;
    Deceleration walk(up, plan, std::nullopt, std::nullopt);
    for (std::int64_t left = plan.decelTicks; left > 0;) {
        if (walk.AtMark() && walk.Speed() >= end) {
            const std::int64_t slope = (walk.Speed() - end) / left;
            if (walk.Count() == st.linearMark) preferred = true;
            if (gentlest == 0 || slope < gentlestSlope) {
                gentlest = walk.Count();
                gentlestSlope = slope;
            }
        }
        const std::int64_t run = walk.Run(left);
        walk.Step(run, left);
        left -= run;
    }

    std::int64_t choices[3] = {0, 0, gentlest};
    int count = 0;
    if (preferred) choices[count++] = st.linearMark;
    choices[count++] = 0;
    if (gentlest != 0 && gentlest != st.linearMark) choices[count++] = gentlest;
    std::int64_t best = choices[0];
    std::int64_t bestRate = 0;
    for (int i = 0; i < count; ++i) {
        const std::int64_t rate = EndRate(up, plan, choices[i], cap);
        if (rate <= plan.endSpeed + 1) return static_cast<std::int32_t>(choices[i]);
        if (i == 0 || rate < bestRate) {
            best = choices[i];
            bestRate = rate;
        }
    }
    return static_cast<std::int32_t>(best);
}
