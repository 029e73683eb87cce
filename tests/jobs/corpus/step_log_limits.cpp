// Tick by tick checks of the card's step log against the axes' limits.
#include "step_log_limits.h"

#include <algorithm>
#include <bit>
#include <sstream>
#include <utility>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace corpustest {
namespace {

constexpr double kClock = static_cast<double>(cardsim::kTickClockHz);
// Pulses of one axis over which its rate is taken: its steps are spread over the ticks
// of the leading axis, so a window of n pulses may hold up to two more than the rate
// over it gives, one at each end.
constexpr std::size_t kRateWindow = 200;
constexpr std::size_t kMaxFaults = 10;
// Above the limit by more than rounding in a double.
constexpr double kOver = 1.0 + 1e-9;

double Periods(const cardsim::ExecutedTick& tick) { return tick.periodCounts == 0 ? 65536.0 : tick.periodCounts; }

// The engine speeds a card period stands for: rounded to the nearest period within the
// move's ceiling, clock / (p + 1/2) <= s; rounded up, s < clock / (p - 1).
double LeastSpeed(double periods) { return kClock / (periods + 0.5); }
double MostSpeed(double periods) { return periods <= 1.0 ? 1e18 : kClock / (periods - 1.0); }

}  // namespace

std::vector<AxisLimits> LoadedAxisLimits(int axes) {
    std::vector<AxisLimits> limits;
    for (int axis = 0; axis < axes; ++axis) {
        const double perUnit = g_StepsPerUnit[axis];
        const double accel = std::max(g_AxisRapidAccel[axis], g_AxisFeedAccel[axis]);
        const auto mask = static_cast<unsigned>(Load(g_SharedMemory, shm::AxisStepMask, axis));
        limits.push_back({std::countr_zero(mask), g_AxisVelocity[axis] * perUnit / 60.0, accel * perUnit / 60.0});
    }
    return limits;
}

StepLogLimits::StepLogLimits(std::vector<AxisLimits> axes) : axes_(std::move(axes)), pulses_(axes_.size()) {}

void StepLogLimits::Fault(const std::string& text) {
    if (faults_.size() < kMaxFaults) faults_.push_back(text);
}

// Every tick steps the leading axis of its record, whose velocity bounds the tick rate.
void StepLogLimits::CheckTickRate(const cardsim::ExecutedTick& tick) {
    double limit = 0.0;
    for (const AxisLimits& axis : axes_) {
        if ((tick.stepBits >> axis.stepLine & 1) != 0) limit = std::max(limit, axis.stepsPerS);
    }
    const double rate = kClock / Periods(tick);
    worstRate_ = std::max(worstRate_, rate / limit);
    if (rate > limit * kOver) {
        std::ostringstream text;
        text << "tick at " << tick.startPs << " ps runs " << rate << " steps/s, above " << limit;
        Fault(text.str());
    }
}

// The engine changes its speed by at most Accel / v + 1 a tick (v the higher of the two
// speeds rising, the speed left falling); Accel is at most the acceleration of the fastest
// accelerating axis that steps.
void StepLogLimits::CheckChange(const cardsim::ExecutedTick& before, const cardsim::ExecutedTick& tick) {
    double accel = 0.0;
    for (const AxisLimits& axis : axes_) {
        const int line = axis.stepLine;
        if (((before.stepBits | tick.stepBits) >> line & 1) != 0) accel = std::max(accel, axis.stepsPerS2);
    }
    const double p0 = Periods(before);
    const double p1 = Periods(tick);
    double change = 0.0;
    double allowed = 1.0;
    if (p1 < p0) {
        change = LeastSpeed(p1) - MostSpeed(p0);
        allowed = accel / LeastSpeed(p1) + 1.0;
    } else if (p1 > p0) {
        change = LeastSpeed(p0) - MostSpeed(p1);
        allowed = accel / LeastSpeed(p0) + 1.0;
    }
    worstChange_ = std::max(worstChange_, change / allowed);
    if (change > allowed * kOver) {
        std::ostringstream text;
        text << "tick at " << tick.startPs << " ps: period " << p0 << " to " << p1 << ", a change of at least "
             << change << " steps/s where " << allowed << " is allowed";
        Fault(text.str());
    }
}

// Each axis's rate over its last pulses, which holds for an axis that is not leading too.
void StepLogLimits::CheckAxisWindows(const cardsim::ExecutedTick& tick) {
    for (std::size_t a = 0; a < axes_.size(); ++a) {
        if ((tick.stepBits >> axes_[a].stepLine & 1) == 0) continue;
        std::deque<std::int64_t>& times = pulses_[a];
        times.push_back(tick.startPs);
        if (times.size() <= kRateWindow) continue;
        times.pop_front();
        const double seconds = static_cast<double>(times.back() - times.front()) / cardsim::kPsPerSecond;
        const double rate = static_cast<double>(kRateWindow - 2) / seconds;
        worstRate_ = std::max(worstRate_, rate / axes_[a].stepsPerS);
        if (rate > axes_[a].stepsPerS * kOver) {
            std::ostringstream text;
            text << "axis " << a << " runs " << rate << " steps/s over the pulses to " << tick.startPs
                 << " ps, above " << axes_[a].stepsPerS;
            Fault(text.str());
        }
    }
}

void StepLogLimits::Take(const std::vector<cardsim::ExecutedTick>& ticks) {
    for (const cardsim::ExecutedTick& tick : ticks) {
        if (tick.stepBits == 0) {
            havePrevious_ = false;
            continue;
        }
        ++stepTicks_;
        CheckTickRate(tick);
        if (havePrevious_) CheckChange(previous_, tick);
        CheckAxisWindows(tick);
        previous_ = tick;
        havePrevious_ = true;
    }
}

}  // namespace corpustest
