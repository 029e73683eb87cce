// The run-state machine: the ramps of a pause, a resume, the stop ramps and the ramp to
// the end of the job, one tick at a time; and the start of an input wait.
#pragma once

#include <cstdint>

// Values of RunState.
inline constexpr int32_t kRunNormal = 0;
inline constexpr int32_t kRunPauseRequested = 1;
inline constexpr int32_t kRunPausing = 2;
inline constexpr int32_t kRunResuming = 3;
inline constexpr int32_t kRunOperatorStop = 4;   // stop ramp of stop code 1
inline constexpr int32_t kRunLimitStop = 5;      // stop ramp of stop code 2
inline constexpr int32_t kRunRecordStop = 6;     // stop ramp that ends the record
inline constexpr int32_t kRunEndRequested = 7;
inline constexpr int32_t kRunEnding = 8;
inline constexpr int32_t kRunPaused = 10;        // from here up the engine idles
inline constexpr int32_t kRunOperatorWait = 12;  // wait record of kind 11
inline constexpr int32_t kRunInputWait = 14;     // wait record of kind 8

// One tick of the run-state machine for the running record, after its planned speed.
void KpFeedHoldRamp(void* record);
// A wait record's first tick: the engine publishes the wait condition and idles until
// the controller writes RunState 0.
void KpBeginInputWait(void* record);
// The operator's stop ramp runs: nothing may turn it into a continuation of the run.
bool KpOperatorStopRunning();
