// One line of text for a card command the card decoded from its byte strobes: the code,
// the bytes it latched and what it programs, as `name=value` words.
//
// Trace files and test failure messages print commands with this, so the words are
// stable: no card time, no addresses. The caller adds the time where it wants one.
#pragma once

#include <cstdint>
#include <string>

#include "platform/cardsim/sim_card.h"

namespace cardsim {

// What a command code programs, for grouping: a tick, a change of the tick period, or a
// setting (everything else).
enum class CommandClass { kTick, kPeriod, kSetting };

CommandClass ClassOf(uint8_t code);

// The period a period command leaves in force, given the period before it.
uint32_t PeriodAfter(const DecodedCommand& command, uint32_t periodBefore);

// For example "code=0xC0 value=0x46 extra=0x04 periodCounts=1094" or
// "code=0x05 tick stepLines=0+2".
std::string CommandText(const DecodedCommand& command);

}  // namespace cardsim
