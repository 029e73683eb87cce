// The engine's output and laser duties: what a record switches or fires besides its steps.
//
// The laser fires only through the tick's step line 5 and its pulse width only through
// card command 234, so the laser's timing is the motion's own. The pulse action drives
// the interval timer's gate and counter 0 from the records.
#pragma once

#include <cstdint>

extern uint16_t KpLaserWidth;      // pulse width of the current tick (card command 234)
extern int32_t KpLaserFire;        // the laser fires in this tick (step line bit 5)
extern uint16_t KpLaserWidthSent;  // width last sent; 0xFFFF at message 3
extern int32_t KpPowerIdUsed;      // power id the laser width was computed for
extern uint32_t KpLaserSpeed;      // speed cap the laser width was computed for
extern int32_t KpRasterOrigin;     // raster index offset chosen at record start
extern int64_t KpPowerProduct;     // PowerRatio x power id
extern int16_t KpRasterTicks;      // raster fire ticks still to come
extern int32_t KpPulseTimerRunning;  // the laser pulse gate runs
extern int32_t KpPulsesStarted;
extern int32_t KpPulseBaseSeen;    // inputs of the last feed-following pulse value
extern int32_t KpPulseSpeedSeen;

// Message 3: width last sent 0xFFFF, laser reference speed 0.
void KpResetLaserVariables();
// Idle pass: width, fire flag, width last sent, power id last used and reference speed 0.
void KpIdleLaser();
// At a sync record: width last sent and power id last used 0, so the next laser record
// sends its width afresh.
void KpForgetLaserWidth();
// After stop codes 1 and 2: a configured pulse timer is stopped and its state cleared.
void KpStopPulseTimer();

// First thing in every pass body: the output change the controller requested.
void KpApplyOutputChange();
// Record start: power id, laser pulse width and fire state.
void KpStartRecordLaser(void* record);
// A dwell tick clears the laser pulse counter.
void KpDwellLaser();
// Every running tick, in this order: pulse action, laser power, record outputs.
void KpRecordAction(void* record);
void KpLaserPower(void* record);
void KpApplyRecordOutputs(void* record);
// Tick emitter: the fire bit and card command 234 when the laser width changed.
void KpEmitLaserWidth();
// Pass body: the end of a counted pulse burst, watched on counter 1's output pin.
void KpEndPulseBurst();
