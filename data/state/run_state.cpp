// Definitions of the process-wide run state.
#include "data/state/run_state.h"

// Gives the process its starting state: no block, no ring, no job thread, program running.
// ResetRunState repeats these values by hand, so change both together.
AppDriverSharedMemory* g_SharedMemory = nullptr;
MotionRecord* g_MotionRecords = nullptr;
int g_MotionQueueLength = 0;

int g_MotionWriteIndex = 1;
int g_MotionPrevIndex = 0;

std::atomic<int> g_PreviewMode{0};
std::atomic<int> g_JogContinuous{0};
std::atomic<std::thread*> g_JobThread{nullptr};
std::atomic<int> g_AppRunning{1};
std::atomic<int> g_FollowUpJob{0};

void ResetRunState() {
    g_SharedMemory = nullptr;
    g_MotionRecords = nullptr;
    g_MotionQueueLength = 0;
    g_MotionWriteIndex = 1;
    g_MotionPrevIndex = 0;
    g_PreviewMode = 0;
    g_JogContinuous = 0;
    // Only forgets the pointer; the thread is neither joined nor deleted here.
    g_JobThread = nullptr;
    g_AppRunning = 1;
    g_FollowUpJob = 0;
}
