// The card's executed ticks laid against the records the engine started, and the step
// rates the card's time-stamped pulses show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cardsim/sim_card.h"
#include "ring_run_fixture.h"

namespace e2etest {

// The ticks of one move record: consecutive ticks that all step its leading axis.
struct MoveTicks {
    std::size_t record;  // position in the started records
    std::size_t first;   // first and last tick in the tick log
    std::size_t last;
};

struct TickWalk {
    std::vector<MoveTicks> moves;
    std::int64_t emptyTicks = 0;  // ticks stepping no axis (still records, a starved ring)
    std::string error;            // the first place where ticks and records part
};

// Each move record takes its Ticks ticks, in start order; empty ticks between moves are
// counted. The leading axis of a record is the one whose increment is a whole step.
TickWalk WalkTicks(const std::vector<CapturedRecord>& started, const std::vector<cardsim::ExecutedTick>& ticks);

// The step rate a tick runs at (ticks per second).
double TickRate(const cardsim::ExecutedTick& tick);

// The highest rate of a step line over any `window` consecutive pulses (steps/s).
double PeakPulseRate(const std::vector<cardsim::ExecutedTick>& ticks, int line, int window);

// The periods the card can show for a speed within `tolerance` of `speed`.
bool PeriodShowsSpeed(std::uint32_t periodCounts, std::int64_t speed, std::int64_t tolerance);

}  // namespace e2etest
