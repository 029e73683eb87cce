// The segment engine's own variables and the record it works on.
//
// All of these live only inside the plug-in and are touched only under the interrupt lock
// (an engine step or a message), so they are plain globals. Speeds are in ticks per second;
// 20 is the floor everywhere.
#pragma once

#include <cstdint>

#include "data/shared/motion_record.h"
#include "data/shared/record_fields.h"

inline constexpr int32_t kMinSpeed = 20;
inline constexpr int32_t kDwellSpeed = 200;        // dwell ticks last 5 ms
inline constexpr int32_t kNoStopRamp = 0x7FFF;     // StopCountdown while no stop ramp runs
inline constexpr uint8_t kNoRasterBuffer = 255;   // RasterBuffer of a row not loaded
inline constexpr int kMaxAxes = 8;

// Card command batches this engine step may still send.
extern int32_t KpLoopBudget;
// A pass body has run in this engine step.
extern int16_t KpPassDone;
// Set when the stop sequence queued the card's halt: no tick for the rest of the step.
extern int32_t KpHoldEmission;

extern int32_t KpCurrentSpeed;   // speed of the current tick
extern int32_t KpTargetSpeed;    // speed the current speed moves toward
extern int32_t KpStopSpeed;      // working speed of the stop and pause ramps
extern int64_t KpRampSpeed;      // the record's planned speed, 16.16
extern int64_t KpSpeedCapProduct;  // BaseRate x override factor; bits 16-47 are the cap
extern uint32_t KpSpeedCap;      // highest speed of the running record, at least 20
extern uint16_t KpOverrideSeen;
extern uint16_t KpOverrideFactor;
extern uint16_t KpOverrideApplied;
extern int32_t KpPeriodSpeed;    // speed TickPeriod was last computed for
// Highest tick rate the running move may take (its speed cap at the highest feed factor,
// within every axis's velocity); 0: periods round up, never running a tick above its speed.
extern uint32_t KpPeriodCeiling;

extern uint16_t KpStepBits;            // step lines of the current tick
extern int16_t KpAxisStepped[kMaxAxes];  // axis i steps in this tick
extern uint16_t KpRecordDirBits;       // direction lines of the running move record
extern uint16_t KpDirBits;             // direction lines wanted for this tick
extern uint16_t KpSentDirBits;         // direction lines last sent to the card
extern uint16_t KpSentPeriod;          // tick period last sent to the card

// 1: a stop ramp is under way; 2: drop records up to the next sync record.
extern int32_t KpSkipToSync;
// Card parameters for commands 230, 231, 229 and 227; -1 when nothing is to be sent.
extern int32_t KpCardValue230;
extern int32_t KpCardValue231;
extern int32_t KpCardValue229;
extern int32_t KpCardValue227;

// Start values (message 3) and job-start values (message 18).
void KpResetEngineVariables();
void KpResetJobStartVariables();

// Axes the engine works on: AxisCount, kept within the eight slots of the block.
int KpAxisCount();
// Records the ring holds: RingLength, kept within the buffer handed over with message 4.
int KpRingLength();
// The record at ConsumerIndex, or null when there is no ring or the index is outside it
// (the engine then runs as on a starved ring instead of reaching outside the buffer).
void* KpCurrentRecord();
// The output image under an OR and an AND mask: the idle or the slow-motion output word.
int32_t KpOutputsMasked(int32_t orMask, int32_t andMask);
// The idle output word, with bit 0 of OutputMaskState set.
void KpApplyIdleOutputs();

// Frees the record (State 0) and moves ConsumerIndex on, wrapping after the last record.
void KpFreeRecord(void* record);
