// Time accumulators of the knife and height axes, and the seams of their following.
#include "driver/aux_axes.h"

uint16_t KpKnifeTime = 0;
uint16_t KpHeightTime = 0;

void KpResetAuxAxesTime() {
  KpKnifeTime = 0;
  KpHeightTime = 0;
}

uint16_t KpFollowAuxAxes(void*, uint16_t tickPeriod) { return tickPeriod; }
bool KpKnifeMoveActive() { return false; }
bool KpHeightMoveActive() { return false; }
void KpKnifeMove(void*) {}
void KpHeightMove() {}
