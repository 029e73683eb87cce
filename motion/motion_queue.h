// The segment ring's controller side: indexes, room, the wait for room, the preview
// release, the run flag, and the resets.
//
// The job thread is the one writer; the engine the one consumer. A record is handed over
// by its State byte, stored last. The consumer index belongs to the engine (and to
// ReleaseDoneRecords in a preview run, when no engine consumes). Without a shared block or
// ring (no card link yet) every call here does nothing and the ring counts as empty.
#pragma once

#include <cstdint>

#include "data/shared/record_fields.h"
#include "data/state/run_state.h"

// The pause between two looks of a waiting writer: a 1 ms sleep. Tests replace it with a
// step of a virtual clock or of a stand-in engine.
using MotionQueuePauseFunction = void (*)();
extern MotionQueuePauseFunction g_MotionQueuePause;

// The accessors below are asked several times for every record written and dozens of
// times by the planner's walks, so they are inline.

// True when the ring and the shared block are there.
inline bool HaveMotionQueue() {
    return g_SharedMemory != nullptr && g_MotionRecords != nullptr && g_MotionQueueLength > 0;
}
// The record at a ring index (0 to length - 1), and its neighbours' indexes.
inline void* MotionRecordAt(int index) { return RecordAt(g_MotionRecords, g_MotionQueueLength, index); }
inline int NextRingIndex(int index) { return index + 1 >= g_MotionQueueLength ? 0 : index + 1; }
inline int PreviousRingIndex(int index) { return index <= 0 ? g_MotionQueueLength - 1 : index - 1; }
// The records at the write index and at the previous index.
inline void* CurrentMotionRecord() { return MotionRecordAt(g_MotionWriteIndex); }
inline void* PreviousMotionRecord() { return MotionRecordAt(g_MotionPrevIndex); }

// Records that can still be written: consumer - write - 1, wrapped (0 to length - 1).
int MotionQueueFreeCount();
// n = 0: the record at the write index or the one after it is not free; n > 0: fewer than
// n are free. When full, outside a preview run, a run flag of 0 becomes 1 (the engine
// starts).
bool MotionQueueFull(int n);
// Fewer than max(n, 1) records are free; false in a preview run; no side effect.
bool MotionQueueLow(int n);

// What a writer's wait for room does in a preview run.
enum class PreviewWrite { Skip, Wait };
// Waits until the current record and the next are free. False, and the writer writes
// nothing: in a preview run (Skip), without a ring, when the run flag drops below 0 (the
// run ended or was stopped), or when the program closes.
bool WaitForMotionRoom(PreviewWrite preview);
// A writer that holds back for want of room while the engine waits on a planned record
// would wait forever: nothing the engine runs frees a record. Plans the newest record to
// stop at its end, which releases every record before it (see ReleaseForFullRing).
void ReleaseForWaitingEngine();

// Previous and write index move on by one; the new current record starts cleared.
void AdvanceMotionQueue();

// The whole ring to its idle state: start-up, job start and end, after a stop.
void ResetMotionQueue();
// The same for the job step before a deferred command runs, keeping the stop words and
// the records' display positions.
void ClearMotionQueue();
// A stopped run leaves records in the ring that the engine still starts while it idles
// (nothing steps then). Each would publish its display position into a display queue the
// job's end has emptied and refilled: a position the screen's replay has passed, or one
// nothing was written at, and the replay would never catch up. Clears the display position
// of every record, with the engine held off; called before the job's end empties the queue.
void DropRingDisplayPositions();
// Preview runs: frees the released records the engine would have run; at the end marker
// publishes the display position and ends the run.
void ReleaseDoneRecords();

void SetQueueRunFlag(std::int32_t value);
std::int32_t GetQueueRunFlag();
// The run was stopped (the flag below zero) or the program is closing: every record
// written from here on is dropped, so the writers and the loops that feed them give up.
bool RunStoppedOrClosing();
// Per-axis step positions of the shared block: the first `count` axes out; all eight in.
void ReadAxisPositions(std::int32_t* positions, int count);
void WriteAxisPositions(std::int32_t p0, std::int32_t p1, std::int32_t p2, std::int32_t p3,
                        std::int32_t p4, std::int32_t p5, std::int32_t p6, std::int32_t p7);

// The writers' own state (pause, one-shot record words, plans) back to start-up values.
void ResetMotionQueueState();
