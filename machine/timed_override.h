// The feed override the torch-on command holds for a few seconds while the torch
// pierces, and its end: in the screen's 100 ms refresh once the time is up, or at the end
// of the job that started it.
//
// The job thread starts it and ends it with the job; the screen thread ends it when its
// time is up. One lock keeps the two ends from both putting a percentage back.
#pragma once

// The override becomes `percent` (at least 1, within the override's low and high limits,
// truncated) for `seconds` (at least 1, truncated) counted from the torch-on time; the
// percentage in force is kept to come back. Job thread.
void StartTimedOverride(float seconds, float percent);

// Once the held seconds have passed since the torch-on time (the torch clock's whole
// seconds), the kept percentage comes back. Nothing while none is held. Screen thread,
// every 100 ms.
void EndTimedOverride();

// The job has ended: a timed override still held gives its percentage back. Job thread.
void EndTimedOverrideWithJob();

// The override becomes `percent`: the card's word follows at once and the screen is told.
void ApplyOverridePercent(int percent);
