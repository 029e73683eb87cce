// Ticks against records, and pulse rates from the card's time stamps.
#include "tick_trace.h"

#include <algorithm>

#include "data/shared/record_fields.h"

namespace e2etest {
namespace {

// Lays a log of executed ticks against the move records that caused them, and turns tick periods
// and pulse times into rates. WalkTicks takes the records in start order, finds each move's
// leading axis and claims its ticks through one index that only moves forward. An increment of
// kWholeStep means a step on every tick, which is what lets each tick be checked against its
// record. The rate functions keep no state and work on ticks alone.
constexpr std::int32_t kWholeStep = 1 << 24;

bool IsMove(const RecordBytes& r) { return Load(r.data(), rec::Kind) <= kRecordMoveToLimit; }

int LeadingAxis(const RecordBytes& r) {
    for (int axis = 0; axis < kAxes; ++axis) {
        if (Load(r.data(), rec::AxisIncrement, axis) == kWholeStep) return axis;
    }
    return -1;
}

}  // namespace

TickWalk WalkTicks(const std::vector<CapturedRecord>& started, const std::vector<cardsim::ExecutedTick>& ticks) {
    TickWalk walk;
    std::size_t at = 0;
    for (std::size_t i = 0; i < started.size(); ++i) {
        const RecordBytes& r = started[i].bytes;
        if (!IsMove(r)) continue;
        const int lead = LeadingAxis(r);
        if (lead < 0) {
            walk.error = "record " + std::to_string(i) + " has no leading axis";
            return walk;
        }
        // The leading axis steps on every tick of a move, so an empty tick here lies before the
        // record; one inside the move fails the check below.
        for (; at < ticks.size() && ticks[at].stepBits == 0; ++at) ++walk.emptyTicks;
        const auto count = static_cast<std::size_t>(Load(r.data(), rec::Ticks));
        // A zero count has to stop here too, because at + count - 1 would put the last tick before
        // the first.
        if (count == 0 || at + count > ticks.size()) {
            walk.error = "the tick log ends inside record " + std::to_string(i);
            return walk;
        }
        for (std::size_t t = at; t < at + count; ++t) {
            if ((ticks[t].stepBits >> lead & 1) == 0) {
                walk.error = "tick " + std::to_string(t - at) + " of record " + std::to_string(i) +
                             " does not step its leading axis";
                return walk;
            }
        }
        // After three empty ticks a record of 4 ticks spans 3 to 6, and the next search starts at
        // 7.
        walk.moves.push_back({i, at, at + count - 1});
        at += count;
    }
    for (; at < ticks.size(); ++at) {
        if (ticks[at].stepBits != 0) {
            walk.error = "steps after the last record";
            return walk;
        }
        ++walk.emptyTicks;
    }
    return walk;
}

double TickRate(const cardsim::ExecutedTick& tick) {
    // A period of 0 counts as 65536, the longest one, which also keeps the division defined.
    const double period = tick.periodCounts == 0 ? 65536.0 : tick.periodCounts;
    return static_cast<double>(kTickClock) / period;
}

double PeakPulseRate(const std::vector<cardsim::ExecutedTick>& ticks, int line, int window) {
    std::vector<std::int64_t> pulses;
    for (const cardsim::ExecutedTick& tick : ticks) {
        if ((tick.stepBits >> line & 1) != 0) pulses.push_back(tick.startPs);
    }
    double peak = 0.0;
    // Pulses i and i + window enclose window gaps, so window + 1 pulses are needed and fewer give
    // 0. Ten gaps in 0.01 s are 1000 steps/s.
    for (std::size_t i = 0; i + window < pulses.size(); ++i) {
        const double seconds = static_cast<double>(pulses[i + window] - pulses[i]) / cardsim::kPsPerSecond;
        peak = std::max(peak, window / seconds);
    }
    return peak;
}

// The engine's period is TickClock / speed rounded up.
bool PeriodShowsSpeed(std::uint32_t periodCounts, std::int64_t speed, std::int64_t tolerance) {
    // A move's period is the nearest to its speed, or the next longer one at its ceiling.
    const auto nearest = [](std::int64_t s) { return (2 * kTickClock + s) / (2 * s); };
    const auto up = [](std::int64_t s) { return (kTickClock + s - 1) / s; };
    const std::int64_t fastest = nearest(speed + tolerance);
    // The floor of 1 avoids dividing by zero when the tolerance reaches the speed. With a clock of
    // 1000 and a speed of 300 within 10, the bounds are nearest(310) = 3 and up(290) = 4.
    const std::int64_t slowest = up(std::max<std::int64_t>(speed - tolerance, 1));
    return periodCounts >= fastest && periodCounts <= slowest;
}

}  // namespace e2etest
