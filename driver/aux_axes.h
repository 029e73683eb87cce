// The knife and height axes in the engine: axes that follow a target on their own, one
// step per tick at most, and may cut a long tick into shorter ones while holding the ring.
// Their time accumulators are cleared at message 3 and in every idle pass.
#pragma once

#include <cstdint>

extern uint16_t KpKnifeTime;   // timer counts since the knife's last step
extern uint16_t KpHeightTime;  // timer counts since the height axis's last step

void KpResetAuxAxesTime();
// The knife and height part of the tick emitter for the record being run (null when none):
// may add step bits and change KpDirBits; returns this tick's period.
uint16_t KpFollowAuxAxes(void* record, uint16_t tickPeriod);
// A knife or height move holds the ring; the pass runs one tick of it instead.
bool KpKnifeMoveActive();
bool KpHeightMoveActive();
void KpKnifeMove(void* record);
void KpHeightMove();
