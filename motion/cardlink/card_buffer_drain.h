// The wait for the card to run dry: the engine reaching the end of a move is not the card
// pulsing it, which lags behind by as much as its command FIFO holds.
#pragma once

namespace motion {
// Looks at the card's buffer-empty answer before the wait gives up, a look a millisecond
// or more apart: a FIFO of 512 ticks at the engine's slowest rate (20 a second, the rate
// a move starts and ends at) lasts about 26 s, and this allows twice that.
constexpr int kCardDrainLooks = 60000;
}  // namespace motion

// Waits until the card has pulsed every step the engine sent it, looking once per
// g_MotionQueuePause (1 ms on the job thread). True when the card reports its buffer
// empty, when it cannot tell (no card, demo mode, no answer: there is nothing to wait
// for) and when it has not run dry within kCardDrainLooks looks; false only when a stop
// (a negative run flag) or the program's close ended the wait first. Job thread; never
// from code that holds the interrupt lock.
bool WaitCardBufferEmpty();
