// Process-wide state of the display queue and its writers.
//
// The ring and its positions are shared by one writer and one reader (display_queue.h);
// the remembered values below belong to the writer thread alone. ResetDisplayState puts
// everything back to its start-up value (no ring), and ResetMotionState calls it.
#pragma once

#include <atomic>
#include <mutex>
#include <cstdint>

#include "motion/display/display_records.h"

// Bytes in the ring; positions run from 0 to kDisplayQueueSize - 1.
constexpr int kDisplayQueueSize = 10'000'000;
// Bytes from one ring position forward to another.
constexpr int DisplayQueueDistance(int from, int to) {
    return to >= from ? to - from : to - from + kDisplayQueueSize;
}
// Axis slots the writers remember values for.
constexpr int kDisplayAxes = 8;
// Tries a waiting writer makes, one pause apart, before it gives up: about 10 seconds.
constexpr int kDisplayWaitLimit = 10'000;
// A remembered value that matches nothing yet.
constexpr std::int32_t kDisplayNoValue = INT32_MIN;

// The ring, zero-filled when allocated; null before AllocDisplayQueue and when it failed.
extern unsigned char* g_DisplayBuffer;
// Advanced only by the writer.
extern std::atomic<int> g_DisplayWritePos;
// Advanced only by the replay (release); the writer's space check reads it (acquire).
extern std::atomic<int> g_DisplayReadPos;
// Held by the replay for each record it reads and by the queue's reset: a reset that
// landed inside a read would see the read store a position of the old queue, and the
// replay would then decode the new queue from the middle of a record and never catch up.
extern std::mutex g_DisplayReadLock;

// Set by the writers of the synchronous records, cleared by the path view at the end of
// every paint; 1 while a writer waits for the screen.
extern std::atomic<int> g_ViewHandshake;

// 1: program line records carry their text (L911, and again at every job end); 0: only
// their numbers (L910).
extern int g_LineTextOn;

// What the change filters compare with: the last value written (not dropped).
extern std::int32_t g_DisplayMotionCode;                            // word code
extern float g_DisplaySpeed[kDisplayAxes][kDisplaySpeedSlots];      // -1 none
extern std::int32_t g_DisplaySpindleSpeed;
extern std::int32_t g_DisplayProgress;
// Work offsets from the third axis on as last shown by WriteDisplayWorkOffsets.
extern float g_DisplayWorkOffset[kDisplayAxes];

// The pause between two tries of a waiting writer: a 1 ms sleep. Tests replace it with a
// step of a virtual clock.
using DisplayPauseFunction = void (*)();
extern DisplayPauseFunction g_DisplayPause;
void SleepOneMillisecond();

// Frees the ring and puts every global above back to its start-up value.
void ResetDisplayState();
// The writer's remembered values of all 8 axes: speeds -1, work offsets 0.
void ResetDisplayValues();
