// The engine step run at every card interrupt and by message 10, and the engine's resets.
//
// What stands here is the frame of the step: mask the card interrupt, send the card
// command queue when the card is not busy (drop it in demo mode), unmask. The segment
// engine fills the pass between (ring records, ticks, stops, outputs); until then a step
// moves nothing and leaves the output register alone.
#pragma once

#include <cstdint>

// Last status word read from the card's status register.
extern uint32_t KpStatus;

void KpEngineStep();
// Engine variables back to their start values (message 3).
void KpResetEngineVariables();
// Engine variables back to their job-start values (message 18).
void KpResetJobStartVariables();
