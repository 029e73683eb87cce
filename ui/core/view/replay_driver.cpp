// The view's replay pass.
#include "ui/core/view/replay_driver.h"

#include "motion/display/display_reader.h"
#include "motion/display/display_state.h"
#include "motion/run_control.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "ui/core/jobs/job_time_log.h"
#include "ui/core/view/view_timer.h"

namespace {

// The read position has reached the record the engine runs, or a stale position the
// replay will never meet. A published -1 (no record runs) is not reached: records may
// still wait for the next run.
bool ReplayReachedEngine() {
    if (g_SharedMemory == nullptr) return true;
    return Load(g_SharedMemory, shm::DisplayPosition) != -1 && !DisplayRecordPending();
}

}  // namespace

int ReplayDriver::ReadDisplayQueue() {
    int replayed = 0;
    if (ReplayReachedEngine()) {
        IsPaused();
        int phase = 1;
        g_StartupPhase.compare_exchange_strong(phase, 2);
    } else {
        uicore::AccumulateReplayTimes();
        replayed = ReplayDisplayRecords(&m_Sink);
        uicore::AccumulateReplayTimes();
    }
    if (m_Panels != nullptr) m_Panels->RefreshPositions();
    DrainMessageQueue(m_List);
    return replayed;
}
