// Card reset and identify (message 16), and the two waits on the card's interval timer
// that the reset uses.
#pragma once

// Resets the card, reads its identity and sends it its step-line settings. Returns 2 when
// the card answered with its identity, 0 after four tries that failed. Bounded: a card
// that never boots, never answers or stays busy costs a fixed number of register reads.
int KpResetCard();
// Masks the card interrupt, starts counter 1 counting down from 0xFFFF and returns 1 as
// soon as its count changes, 0 after 2,000,000 unchanged reads.
int KpCheckTimerRunning();
// Waits until counter 1 has counted down n counts, or 2,000,000 reads have passed.
void KpWaitTimerCounts(int n);
