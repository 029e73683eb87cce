// The probing commands' part of a job's start and end.
#include "digitize/probe_job.h"

#include <cstdint>

#include "data/state/run_state.h"
#include "data/texts/messages.h"
#include "digitize/grid_scan.h"
#include "digitize/grid_scan_line.h"
#include "digitize/probe_point_command.h"
#include "digitize/outline_scan.h"
#include "digitize/probe_state.h"
#include "motion/feed_rate.h"
#include "data/shared/shared_fields.h"
#include "platform/files.h"

namespace {

// Clears the probing state when a job starts and, when it ends, exports a scan cut short, puts
// saved settings back and closes files. The export has to come before RestoreProbeJobState, which
// closes the scan files.
constexpr char kNoAxes[motion::kFeedMaskLength + 1] = "        ";

}  // namespace

void StartProbeJob() {
    g_ScanState = digitize::kScanIdle;
    g_ProbingMotion = 0;
    g_ProbeAttempts = 0;
}

void FinishProbeScanAtJobEnd() {
    if (g_ScanState == digitize::kScanIdle) return;
    ReportNotice(digitize::kNoticeScanOutput);
    SetFeedRate(kNoAxes, -1.0f, motion::kFeedNormal);
    EndScanOutput();
}

void RestoreProbeJobState() {
    // A saved value of -1 means that no command saved the guard, so there is nothing to put back.
    if (g_SavedProbeArmed != -1 && g_SharedMemory != nullptr) {
        Store(g_SharedMemory, shm::ProbeArmed, static_cast<std::uint8_t>(g_SavedProbeArmed));
    }
    // Lets the next job save again, as SaveProbeGuard acts only on -1.
    g_SavedProbeArmed = -1;
    RestoreCompensationSwitches();
    CloseScanTextFile();
    if (g_ScanBinFile != nullptr) {
        CloseFileShared(g_ScanBinFile);
        g_ScanBinFile = nullptr;
    }
    CloseOutlinePointFile();
    g_ProbingMotion = 0;
}
