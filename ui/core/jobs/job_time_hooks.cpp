// The job thread's and the replay's calls into the job time log.
#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_workmodes.h"
#include "data/texts/status_text.h"
#include "jobs/job_time_hooks.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "ui/core/jobs/job_time_log.h"
#include "ui/core/view/replay_screen.h"

namespace uicore {
namespace {

void StartJob() {
    SetJobStatusText({});
    g_InfoLog.SetProgramFolder(g_ProgramFolder);
}

// A job begun while another logged job runs (a sub-file, a follow-up) keeps the first
// one's measurement.
void BeginJob(const char* name) {
    if (!g_InfoLog.JobActive()) g_InfoLog.BeginJob(name);
}

bool EndJob(std::string& name, std::string& time) {
    if (!g_InfoLog.JobActive()) return false;
    g_InfoLog.FormatJobTime(name, time);
    return true;
}

void WriteJobLine() { g_InfoLog.WriteJobLine(g_SharedMemory, g_ToolChangerCount); }

}  // namespace

void RegisterJobTimeHooks() {
    g_JobTimeHooks.startJob = StartJob;
    g_JobTimeHooks.beginJob = BeginJob;
    g_JobTimeHooks.endJob = EndJob;
    g_JobTimeHooks.writeJobLine = WriteJobLine;
}

void AccumulateReplayTimes() {
    const AppDriverSharedMemory* block = g_SharedMemory;
    const int tool1 = block != nullptr ? LockedLoad(block, shm::ToolReached, 0) : -1;
    const int tool2 = block != nullptr ? LockedLoad(block, shm::ToolReached, 1) : -1;
    g_InfoLog.AccumulateTimes(g_ScreenCopies.motionCode == "G00", g_ScreenCopies.laserState != 0, block,
                              g_ToolChangerCount, tool1, tool2);
}

}  // namespace uicore
