// The line executor: per-line resets, the words of the line, its line record, its
// execute stage and the wait for the machine that a deferred command asked for.
#include <cstdint>
#include <cstring>

#include "data/settings/settings_runtime.h"
#include "interp/command_protocol.h"
#include "interp/state.h"
#include "motion/display/display_queue.h"
#include "data/state/job_levels.h"
#include "motion/levels/level_lines.h"
#include "motion/motion_queue.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/programmed_feed.h"
#include "motion/record_writers.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

constexpr int kDeferredTextStored = 1;

void ResetLineState() {
    g_MoveTarget[motion::kTargetDwell] = interp::kUnsetValue;
    g_MoveTarget[motion::kTargetFeedScratch] = interp::kUnsetValue;
    g_SubFileName[0] = '\0';
    g_MoveKind = motion::kMoveKindNone;
    // An L90 or L91 on a line without a move must not reach the next line's move.
    g_DistanceModeOnce = 0;
    g_MacroExpansionCount = 0;
    if (g_SharedMemory != nullptr) {
        Store(g_SharedMemory, shm::OutputsChanged, 0);
        Store(g_SharedMemory, shm::SettleWanted, 0);
        Store(g_SharedMemory, shm::WaitActive, 0);
        Store(g_SharedMemory, shm::WaitInputMask, 0);
        Store(g_SharedMemory, shm::WaitInputWanted, 0);
    }
    ClearProgrammedFeed();
    g_ExecuteStageRequested = 0;
}

constexpr double kDwellBeforeSyncS = 0.1;
constexpr double kDwellAfterSyncS = 0.05;

// The machine must reach everything queued so far before the stored command runs: a
// short dwell, the synchronisation record, another dwell; and the ring must run.
void QueueDeferredSync() {
    QueueDwellSeconds(kDwellBeforeSyncS);
    QueueSyncRecord(DisplayWritePosition());
    QueueDwellSeconds(kDwellAfterSyncS);
    if (g_PreviewMode.load() == 0) {
        // The engine may stop the ring at the same moment: checked and set as one step.
        LockedUpdate(g_SharedMemory, shm::QueueRunFlag,
                     [](std::int32_t flag) { return flag == 0 ? 1 : flag; });
    }
}

}  // namespace

void ExecuteLine(int fromCutterComp) {
    ResetLineState();
    std::memcpy(g_WorkLine, g_LineBuffer, sizeof g_WorkLine);
    g_WorkLine[sizeof g_WorkLine - 1] = '\0';
    ClearPendingCommand();
    while (g_WorkLine[0] != '\0' && g_LineError == 0) {
        ExecuteWord(g_WorkLine);
    }

    if (g_SubmitState.submitter != 0) {
        if (fromCutterComp != 0) {
            ShowLineText(g_DisplayLineText, 0);
        } else {
            ShowCurrentLine(0);
        }
    }
    if (g_LineError == 0) {
        RunPendingCommand();
    }

    if (g_SharedMemory == nullptr || Load(g_SharedMemory, shm::DeferredState) != kDeferredTextStored) return;
    if (g_LineError != 0) {
        // The line failed after a command stored itself ("G43 H1 G20"): it never runs,
        // and no synchronisation may stop the ring short of the job's end.
        StoreText(g_SharedMemory, shm::DeferredCommandText, "");
        Store(g_SharedMemory, shm::DeferredState, 0);
    } else if (g_LevelKind[g_JobLevel] != motion::kLevelGenerated) {
        QueueDeferredSync();
    }
}
