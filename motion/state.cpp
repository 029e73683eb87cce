// Definitions of the motion subsystem's process-wide state.
#include "motion/state.h"

#include "motion/arc_planner.h"
#include "motion/axis_positions.h"
#include "motion/card_link.h"
#include "motion/dio_boards.h"
#include "motion/display_replay.h"
#include "motion/display_state.h"
#include "motion/job_levels.h"
#include "motion/job_thread.h"
#include "motion/look_ahead.h"
#include "motion/motion_queue.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/programmed_feed.h"

AppDriverSharedMemory* g_SharedMemory = nullptr;
MotionRecord* g_MotionRecords = nullptr;
int g_MotionQueueLength = 0;

int g_MotionWriteIndex = 1;
int g_MotionPrevIndex = 0;

std::atomic<int> g_PreviewMode{0};
std::atomic<int> g_JogContinuous{0};
std::atomic<std::thread*> g_JobThread{nullptr};
std::atomic<int> g_AppRunning{1};

void ResetMotionState() {
    // The card link frees what it holds first: it still needs the block and ring pointers.
    ResetCardLinkState();
    ResetDioBoards();
    g_SharedMemory = nullptr;
    g_MotionRecords = nullptr;
    g_MotionQueueLength = 0;
    g_MotionWriteIndex = 1;
    g_MotionPrevIndex = 0;
    g_PreviewMode = 0;
    g_JogContinuous = 0;
    g_JobThread = nullptr;
    g_AppRunning = 1;
    ResetDisplayState();
    ResetMotionQueueState();
    ResetAxisPositions();
    ResetJobLevels();
    ResetMoveTarget();
    ResetMoveExecution();
    ResetArcPlanner();
    ResetLookAhead();
    ResetJobThread();
    ResetDisplayReplay();
    ClearProgrammedFeed();
}
