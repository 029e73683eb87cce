// Process-wide run state that every layer above reads: the shared block and ring
// pointers, the ring's controller-side indexes and the run flags the busy test reads.
//
// The block and the ring are set by the card link at start-up, before any worker thread
// runs, and cleared at exit after they stop; null means no card link yet. The run flags
// are read from every thread (the busy test), so they are atomic.
#pragma once

#include <atomic>
#include <thread>

#include "data/shared/motion_record.h"
#include "data/shared/shared_block.h"

extern AppDriverSharedMemory* g_SharedMemory;  // the block shared with the plug-in, or null
extern MotionRecord* g_MotionRecords;          // the segment ring's first record, or null
extern int g_MotionQueueLength;                // records in the ring (BUFFER=), 0 without a ring

// The ring's controller-side indexes (job thread, or the UI thread while no job runs);
// the consumer index is the block's ConsumerIndex.
extern int g_MotionWriteIndex;  // the record being filled
extern int g_MotionPrevIndex;   // the record filled before it; its EndSpeed may still change

extern std::atomic<int> g_PreviewMode;     // 0 normal run, 2 restart View pass, 3 Simulate, 4 View
extern std::atomic<int> g_JogContinuous;   // a continuous jog runs
extern std::atomic<std::thread*> g_JobThread;  // the job thread object while one exists (kept by its starter), else null
// The program's keep-running flag: 1 from start-up until the main window closes; every
// loop and wait of the worker threads ends when it drops.
extern std::atomic<int> g_AppRunning;
// The running job is the view's follow-up of an earlier one; a follow-up never asks for
// another.
extern std::atomic<int> g_FollowUpJob;

// Puts every global above back to its start-up value. The card link must have let go of
// the block and the ring first.
void ResetRunState();
