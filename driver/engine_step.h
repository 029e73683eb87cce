// The engine step: what the plug-in does at every card interrupt and, in demo mode, at
// every message 10.
//
// The step masks the card's interrupt, then runs passes: each sends the card command
// batch the previous pass queued and computes one more tick, until the card reports
// itself busy or LoopsPerInterrupt batches have gone. The step ends by writing the output
// word and unmasking the interrupt. In demo mode there is no card: nothing is read, the
// batches are dropped unsent, and the step runs its LoopsPerInterrupt ticks.
#pragma once

#include <cstdint>

// Last status word read from the card's status register.
extern uint32_t KpStatus;

void KpEngineStep();
