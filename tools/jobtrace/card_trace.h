// The card's side of a trace: the commands the card decoded, and its steps per second of
// card time, as text.
//
// A job sends the card one command per tick and most ticks change the period, so the
// commands are written one line per run of ticks: the ticks of one move record (the
// engine runs a move record for exactly its Ticks ticks, each stepping its leading axis),
// or a run of empty ticks. Every other command gets a line of its own, and breaks a run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cardsim/sim_card.h"

namespace jobtrace {

struct CardTraceSetup {
    std::int64_t startPs = 0;        // card time the trace counts from
    std::uint32_t startPeriod = 0;   // the card's tick period then
    std::uint8_t startDirections = 0;
    // Lines whose drive counts a pulse forward with its direction line high, as the card is
    // wired (bit n for step line n).
    std::uint8_t directionInversion = 0;
    // The name of each step line (an axis letter), empty for a line no axis uses.
    std::vector<std::string> lineNames;
    bool everyCommand = false;
};

// The ticks each started record runs, in start order: a record's Ticks for a move,
// 0 for a record that puts out no step (it runs empty ticks, if any).
std::string CardCommandsText(const CardTraceSetup& setup, const std::vector<cardsim::DecodedCommand>& commands,
                             const std::vector<std::int64_t>& recordTicks);

// One line per second of card time: the signed steps each named line put out in it.
std::string StepsPerSecondText(const CardTraceSetup& setup, const std::vector<cardsim::ExecutedTick>& ticks);

}  // namespace jobtrace
