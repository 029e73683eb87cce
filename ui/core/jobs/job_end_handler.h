// The view's handling of UM_JOB_ENDED: the ended job thread is dropped, the axes that a
// second homing mark names must be homed again, and the follow-up runs.
#pragma once

#include <cstdint>

#include "ui/core/jobs/run_control_commands.h"

namespace uicore {

// Screen thread only. A job the view started after the one that ended keeps its thread
// (it owns the ended one), so the handler never waits for a job that is still running.
void OnJobEnded(RunControlScreen& screen, intptr_t wParam, intptr_t lParam);

}  // namespace uicore
