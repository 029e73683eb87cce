// Laser state the engine resets and the stop of the pulse timer.
#include "driver/record_outputs.h"

#include "driver/card_registers.h"
#include "driver/driver_state.h"
#include "data/shared/shared_fields.h"

uint16_t KpLaserWidth = 0;
int32_t KpLaserFire = 0;
uint16_t KpLaserWidthSent = 0xFFFF;
int32_t KpPowerIdUsed = 0;
uint32_t KpLaserSpeed = 0;
int32_t KpRasterOrigin = 0;
int64_t KpPowerProduct = 0;
int16_t KpRasterTicks = 0;
int32_t KpPulseTimerRunning = 0;
int32_t KpPulsesStarted = 0;
int32_t KpPulseBaseSeen = -1;
int32_t KpPulseSpeedSeen = 0;

void KpIdleLaser() {
  KpLaserWidth = 0;
  KpLaserFire = 0;
  KpLaserWidthSent = 0;
  KpPowerIdUsed = 0;
  KpLaserSpeed = 0;
}

void KpResetLaserVariables() {
  KpIdleLaser();
  // Must follow KpIdleLaser, which leaves the width last sent at 0.
  KpLaserWidthSent = 0xFFFF;
  KpRasterOrigin = 0;
  KpPulseTimerRunning = 0;
  KpPulsesStarted = 0;
  KpPowerProduct = 0;
  KpRasterTicks = 0;
  KpPulseBaseSeen = -1;
  KpPulseSpeedSeen = 0;
}

// The width, fire flag and reference speed stay as they are, unlike in KpIdleLaser.
void KpForgetLaserWidth() {
  KpLaserWidthSent = 0;
  KpPowerIdUsed = 0;
}

void KpStopPulseTimer() {
  if (Load(g_KpShared, shm::FeedTimerEnabled) == 0) {
    return;
  }
  KpWrite32(Load(g_KpShared, shm::TimerCtl),
            static_cast<uint32_t>(Load(g_KpShared, shm::TimerStopControl)));
  // With both flags 0, the next pulses-on action starts the gate again, and an off-after-burst
  // action stops the gate without a burst. When FeedTimerEnabled is 0 the flags keep their values.
  KpPulseTimerRunning = 0;
  KpPulsesStarted = 0;
}
