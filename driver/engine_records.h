// The record routines of the engine: start, one tick of work by kind, the step lines and
// positions, the ramp of the planned speed, and the end of a record. Each works on the
// record at ConsumerIndex, passed in by the pass.
#pragma once

#include <cstdint>

// Move kinds are compared as signed bytes: the cleared kind 255 counts as -1.
inline bool KpIsMoveKind(uint8_t kind) { return static_cast<int8_t>(kind) <= 5; }

// Starts a released record (State 2): positions of its step accumulators, its direction
// lines, start speed, output masks and speed cap. Anything else is left alone; a raster
// row record waits in State 2 until its row is loaded.
void KpStartRecord(void* record);
// One tick of the running record by its kind: step accumulators of a move, the dwell
// speed, the start of an input wait, a command, or the positions of a sync record.
void KpStepRecord(void* record);
// Step lines and positions of the axes that step in this tick, the backlash taken up first.
void KpApplySteps(void* record);
// The record's planned speed for this tick (KpRampSpeed) and the target speed it gives.
void KpStepRamp(void* record);
// A change of FeedOverride while the record runs moves the speed cap.
void KpApplyOverride(void* record);
// The current speed moves toward the target by the record's acceleration; the tick
// period follows the current speed.
void KpLimitSpeed(void* record);
// Ends the record once its ticks are done: raster row, knife wrap, the stop state of a
// move to switches or to a limit, then State 0 and ConsumerIndex moved on.
void KpFinishRecord(void* record);
