// ResetMotionState over every state holder of the motion layer.
#include "motion/state.h"

#include "data/state/axis_positions.h"
#include "data/state/end_slowdown.h"
#include "data/state/job_levels.h"
#include "data/state/next_line_peek.h"
#include "motion/arc_planner.h"
#include "motion/bevel_head.h"
#include "motion/cardlink/card_link.h"
#include "motion/cardlink/dio_boards.h"
#include "motion/display/display_replay.h"
#include "motion/display/display_state.h"
#include "motion/file_restart.h"
#include "motion/job_statistics.h"
#include "motion/look_ahead.h"
#include "motion/motion_queue.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/programmed_feed.h"
#include "motion/restart_preamble.h"
#include "motion/restart_remap_texts.h"
#include "motion/scheduled_resume.h"

void ResetMotionState() {
    // A resume waiting its delay would write the run state of a block about to be freed.
    CancelScheduledResume();
    // The card link frees what it holds first: it still needs the block and ring pointers.
    ResetCardLinkState();
    ResetDioBoards();
    ResetRunState();
    ResetDisplayState();
    ResetMotionQueueState();
    ResetAxisPositions();
    ResetJobLevels();
    ResetNextLinePeek();
    ResetEndSlowdown();
    ResetMoveTarget();
    ResetMoveExecution();
    ResetArcPlanner();
    ResetBevelHeadState();
    ResetLookAhead();
    ResetDisplayReplay();
    ClearProgrammedFeed();
    ResetRestartRemapTexts();
    ResetRestartPreamble();
    ClearJobStatistics();
    g_FileRestart.Reset();
}
