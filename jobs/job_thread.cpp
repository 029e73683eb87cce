// The job thread's life: start handshake, the job loop, the end processing, the
// follow-up posted to the view.
#include "jobs/job_thread.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "data/state/machine_busy.h"
#include "data/texts/messages.h"
#include "data/texts/status_text.h"
#include "files/user_data/positions.h"
#include "data/settings/settings.h"
#include "data/settings/settings_commands.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_runtime.h"
#include "digitize/probe_job.h"
#include "digitize/laser_scan.h"
#include "commands/cutter_comp.h"
#include "commands/motion_mode.h"
#include "import/bitmap_engrave.h"
#include "interp/state.h"
#include "machine/bitmap_raster.h"
#include "machine/input_actions.h"
#include "machine/job_end_outputs.h"
#include "machine/job_list_commands.h"
#include "motion/cardlink/card_link.h"
#include "jobs/command_line_text.h"
#include "motion/display/display_queue.h"
#include "motion/path_recording.h"
#include "motion/display/display_replay.h"
#include "motion/display/display_writers.h"
#include "data/state/job_levels.h"
#include "data/state/job_mode.h"
#include "motion/levels/sub_files.h"
#include "jobs/job_runner.h"
#include "jobs/job_time_hooks.h"
#include "jobs/job_thread_steps.h"
#include "motion/linear_planner.h"
#include "motion/feed_rate.h"
#include "motion/look_ahead.h"
#include "motion/motion_queue.h"
#include "motion/move_execution.h"
#include "motion/record_writers.h"
#include "motion/run_control.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "machine/run_state_snapshot.h"
#include "motion/file_restart.h"
#include "motion/state.h"
#include "motion/display/view_messages.h"
#include "platform/operator_services.h"

std::atomic<int> g_JobErrorFlag{0};
std::atomic<int> g_JobAbortFlag{0};
std::atomic<int> g_QuitDuringJob{0};
std::atomic<int> g_RepeatRequest{0};

namespace {

void PauseOneMillisecond() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// Free ring records below which the loop pauses before the next step.
constexpr int kLowRingRecords = 20;

bool Closing() { return g_AppRunning.load() == 0; }

std::mutex g_simulationMutex;
SimulationResult g_simulationResult;

// A deferred command waits for the machine on any level but a generated one, which reads
// on meanwhile: a sub-program's or CNC.TMP's wait must not spin the thread either.
bool DeferredCommandWaits() {
    const int level = std::clamp(g_JobLevel, 0, motion::kJobLevelCount - 1);
    return g_SharedMemory != nullptr && g_LevelKind[level] != motion::kLevelGenerated &&
           Load(g_SharedMemory, shm::DeferredState) != 0;
}

// Waits until this thread owns the alive flag; false when the program closes first. The
// wait is on another thread, not on the card, so it sleeps on wall time.
bool TakeAliveFlag() {
    int expected = 0;
    while (!g_JobThreadAlive.compare_exchange_weak(expected, 1)) {
        if (Closing()) return false;
        expected = 0;
        PauseOneMillisecond();
    }
    return true;
}

// An input or input function that stops the machine refuses the job before anything is
// queued: its name is reported and the view may run the abort command.
bool InputsRefuseStart() {
    g_InputStopTrigger = g_InputFunctionTrigger = 0;
    if (g_SharedMemory != nullptr) LockedStore(g_SharedMemory, shm::InputStopRequest, 0);
    if (CheckInputActions(1, 1) == 0) return false;
    ReportNotice(27, InputActionName());
    const bool abortCommand = g_FollowUpJob.load() == 0 && g_CmdAbortText[0] != '\0' && g_PreviewMode.load() == 0;
    platform::GetViewPost().Post(view::UM_JOB_ENDED, 0, abortCommand ? view::kFollowUpCmdAbort : view::kFollowUpNone);
    g_JobAbortFlag = 1;
    return true;
}

// Longer than the screen's longest stall (a card query waits up to 10 s for its answer).
constexpr auto kReplayStallLimit = std::chrono::seconds(30);

// Waits until the replay has shown everything up to the engine's display position. A
// replay that stops moving for kReplayStallLimit (no screen reads, or a position it can
// never meet) must not hold the job's end forever: the queue is emptied after this anyway.
void WaitForReplay() {
    int lastRead = g_DisplayReadPos.load(std::memory_order_relaxed);
    auto lastMove = std::chrono::steady_clock::now();
    while (!Closing() && !DisplayReplayCaughtUp()) {
        const int read = g_DisplayReadPos.load(std::memory_order_relaxed);
        const auto now = std::chrono::steady_clock::now();
        if (read != lastRead) {
            lastRead = read;
            lastMove = now;
        } else if (now - lastMove > kReplayStallLimit) {
            return;
        }
        g_JobThreadPause();
    }
}

// Hands a finished (or superseded) thread object to whoever ends it.
void JoinAndDelete(std::thread* thread) {
    if (thread == nullptr) return;
    if (thread->joinable()) thread->join();
    delete thread;
}

// A job that ended inside generated lines (an arc's chords, say) leaves the feeds of the
// first two axes as those lines set them: the ones saved on entry come back.
void RestoreLevelFeeds() {
    // Innermost first: the feeds from before the outermost such level are the job's.
    for (int level = motion::kJobLevelCount - 1; level >= 0; --level) {
        if (g_LevelKind[level] == motion::kLevelUserFile) continue;
        for (int axis = 0; axis < 2; ++axis) {
            if (g_LevelSavedFeed[level][axis] <= 0.0f) continue;
            char mask[motion::kFeedMaskLength + 1] = "        ";
            mask[axis] = '1';
            SetFeedRate(mask, g_LevelSavedFeed[level][axis], motion::kFeedNormal);
        }
    }
}

}  // namespace

JobThreadPauseFunction g_JobThreadPause = PauseOneMillisecond;
JobTimeHooks g_JobTimeHooks;

namespace {

// An image's rows reach the driver's buffers while the engine runs toward them; the job's
// progress counts the image's rows.
void FeedRasterRows() {
    if (g_SharedMemory == nullptr || Load(g_SharedMemory, shm::RasterMode) != 1) return;
    FillRowBuffers();
    const int row = g_BitmapEngrave.GetRowNumber() - 1;
    if (g_JobMode == motion::kJobBitmap && g_BitmapEngrave.IsOpen() && g_PreviewMode.load() == 0 &&
        row != g_RasterProgressShown) {
        g_RasterProgressShown = row;
        WriteDisplayProgress(row);
    }
}

}  // namespace

std::string JobLoop(const std::string& jobText, int run) {
    if (run == 0) run = CurrentRun();
    std::string lastLine;
    int result = 0;
    while (result != -1 && !Closing()) {
        result = RunJobStep(jobText.c_str());
        // A stop asked for while none of the run's motion was in the ring ends it now.
        if (result != -1) TakeHeldStop(run);
        if (g_LineBuffer[0] != '\0') lastLine = g_LineBuffer;
        FeedRasterRows();
        if (g_PreviewMode.load() != 0) ReleaseDoneRecords();
        if (result != -1 && (MotionQueueFreeCount() < kLowRingRecords || DeferredCommandWaits())) {
            g_JobThreadPause();
        }
    }
    return lastLine;
}

int WaitMotionDone() {
    while (GetQueueRunFlag() > 0) {
        if (Closing()) return 0;
        FeedRasterRows();
        g_JobThreadPause();
    }
    return 1;
}

void PostSimulationResult(int mode, int error, const SimulationResult& result) {
    if (mode != 3) return;
    ReportNotice(error != 0 ? 22 : 21);
    {
        std::lock_guard lock(g_simulationMutex);
        g_simulationResult = result;
    }
    platform::GetViewPost().PostCommand(view::kCommandSimulationResult);
}

SimulationResult LastSimulationResult() {
    std::lock_guard lock(g_simulationMutex);
    return g_simulationResult;
}

int ChooseFollowUp(const JobEndFacts& facts) {
    const bool jog = facts.continuousJog;
    if (facts.runFlag == -1 && jog) return view::kFollowUpJogEnded;
    if (g_QuitDuringJob.load() != 0 && !jog) return view::kFollowUpCloseWindow;
    const bool errorAbort = g_ErrorAbort != 0 && facts.errorReported;
    if ((facts.aborted || errorAbort) && g_FollowUpJob.load() == 0) {
        if (errorAbort && g_CmdErrorText[0] != '\0' && !facts.preview) return view::kFollowUpCmdError;
        if (g_CmdAbortText[0] != '\0' && !facts.preview) return view::kFollowUpCmdAbort;
        return view::kFollowUpNone;
    }
    // A production job puts its own text back into the command line instead.
    if (g_AutoRepeat != 0 && g_ProductionJob.state == machine::kJobListNone && !jog) {
        return view::kFollowUpAutoRepeat;
    }
    if (g_RepeatRequest.load() != 0 && !jog) return view::kFollowUpRepeat;
    return view::kFollowUpNone;
}

namespace {

// Once the ring has run out: how it ended, and the machine's state taken back from
// where the engine stopped.
JobEndFacts TidyUpAfterRing() {
    JobEndFacts facts;
    facts.runFlag = GetQueueRunFlag();
    facts.error = g_LineError;
    facts.aborted = facts.runFlag < -1;
    facts.errorReported = facts.error != 0 && !facts.aborted;
    facts.preview = g_PreviewMode.load() != 0;
    facts.continuousJog = g_JogContinuous.load() != 0;
    facts.stopCode = g_SharedMemory != nullptr ? LockedLoad(g_SharedMemory, shm::StopCodeActive) : 0;
    // What the engine starts from here on belongs to no display: the queue is emptied and
    // refilled below while a stopped run's records still sit in the ring.
    DropRingDisplayPositions();
    if (g_SharedMemory != nullptr) LockedStore(g_SharedMemory, shm::LaserPowerOn, 0);
    ClearFeedMarkers();
    // The watched folder may pick its next file once a real run of its last one is over.
    if (!facts.preview) g_WatchPicked = 0;
    // The pass leaves the controller as it found it.
    if (facts.preview) {
        RestoreRunState();
        if (g_RestartLine != 0 && facts.error == 0 && facts.runFlag >= 0) {
            g_RestartLine = 0;
            ReportNotice(26);
        }
    }
    if (facts.runFlag < 0) {
        ResyncPositions();
        if (facts.continuousJog && g_AutoAux.enabled != 0 && g_AutoAux.whileJogging != 0 &&
            g_AutoAuxState.current != 0) {
            ClearAutoAuxOutput();
        }
    }
    if (facts.aborted) {
        ResetDisplayQueue();
        TakeShownWorkMode();
        if (facts.stopCode != 0) ApplyJobEndOutputs();
    }
    if (facts.runFlag < 0) FinishProbeScanAtJobEnd();
    if (facts.runFlag < 0) TakeToolsReached();
    if (g_CommandLineJob == 0 && !facts.preview) ResetMotionMode();
    WriteDisplayAll();
    WaitForReplay();
    ResetDisplayQueue();
    return facts;
}

// The stop, the error or the bookkeeping of a normal end.
void ReportJobEnd(const JobEndFacts& facts, const std::string& jobText) {
    if (facts.aborted) {
        g_JobAbortFlag = 1;
        if (facts.stopCode != 0) RestoreDualMotorMasks();
        ReportAbort(facts.stopCode);
    } else if (facts.error != 0) {
        g_JobErrorFlag = 1;
        ReportMessage(app::kReportError, facts.error, g_LineErrorText, 0);
    } else {
        CountNormalJobEnd(!facts.preview, g_CommandLineJob == 0, jobText);
    }
}

// The logged job's end outside preview: "Finished" only for a run that ended without
// an error or a stop (after an error, the error stays the job's last word), the elapsed
// time for any run that was not stopped, and the job's line.
void EndLoggedJob(const JobEndFacts& facts) {
    std::string name;
    std::string time;
    if (g_JobTimeHooks.endJob == nullptr || !g_JobTimeHooks.endJob(name, time)) return;
    if (!facts.preview && !facts.aborted) {
        if (facts.error == 0) ReportMessage(app::kReportNotice, 23, name.c_str(), app::kColourBlue);
        ReportMessage(app::kReportNotice, 24, time.c_str(), app::kColourBlue);
    }
    if (!facts.preview && g_JobTimeHooks.writeJobLine != nullptr) g_JobTimeHooks.writeJobLine();
}

}  // namespace

int JobThreadProc(const std::string& jobText, int run) {
    if (run == 0) run = CurrentRun();
    if (!TakeAliveFlag()) return -2;
    // What was asked of the runs before this one must not end or hold it.
    DropEarlierRequests(run);
    g_JobErrorFlag = 0;
    g_JobAbortFlag = 0;
    if (InputsRefuseStart()) {
        g_JobThreadAlive = 0;
        return -2;
    }
    if (g_JobTimeHooks.startJob != nullptr) g_JobTimeHooks.startJob();
    ResetLookAhead();
    g_AutoAuxState.previous = g_AutoAuxState.current = 0;
    g_DriverLink.ResetEngineState();
    platform::GetViewPost().Post(view::UM_COMMAND_LINE_LOCK, 1, 0);

    std::string lastLine = JobLoop(jobText, run);
    EndRunLines(run);
    WaitMotionDone();
    SimulationResult simulation{g_LineCounter, {}, {}, {}};
    if (g_CommandLineJob == 0) {
        simulation.lastLine = std::move(lastLine);
        simulation.fileName = g_LevelFileName[std::clamp(g_JobLevel, 0, motion::kJobLevelCount - 1)];
    }
    RestoreLevelFeeds();
    CloseJobStreams();
    // A curve line's lowered feeds must not outlive the job that lowered them.
    RestoreCurveFeed();
    ResetLookAhead();
    // Whatever compensation still holds belongs to this job; the next starts without it.
    g_CutterComp.Reset();
    RestoreProbeJobState();
    FinishLaserScanAtJobEnd();
    // A homing run that an error or a stop cut short leaves its flag behind.
    g_HomingActive = 0;

    JobEndFacts facts = TidyUpAfterRing();
    ReportJobEnd(facts, jobText);
    if (facts.error != 0) simulation.errorText = GetJobStatusText();
    if (g_PathRecordingHooks.endJob) {
        g_PathRecordingHooks.endJob(g_PreviewMode.load(), facts.aborted || facts.error != 0 ? 1 : 0);
    }
    ResetMotionQueue();
    CloseBitmap();
    if (facts.error != 0 || facts.aborted) ClearLaserState();
    EndLoggedJob(facts);
    g_FileRestart.RecordJobEnd(facts.error != 0 || facts.aborted ? 1 : 0);
    // The end on file too: the start left the job marked unfinished there.
    g_Positions.SaveRestartState();
    g_Positions.SaveMachineState();
    if (facts.stopCode == 0) PostSimulationResult(g_PreviewMode.load(), facts.error, simulation);

    g_PreviewMode = 0;
    g_RestartLine = 0;
    g_JogContinuous = 0;
    ResetAfterJob();
    // A probing or switch move may have left the engine on its slow loop count.
    if (g_SharedMemory != nullptr) LockedStore(g_SharedMemory, shm::LoopsPerInterrupt, g_LoopsPerInterrupt);
    // The planner must switch the next job's first probing move to the slow loops again.
    g_SlowModeActive = 0;
    platform::GetViewPost().Post(view::UM_COMMAND_LINE_LOCK, 0, 0);
    g_DriverLink.ResetEngineState();
    platform::GetViewPost().Post(view::UM_JOB_ENDED, 0, ChooseFollowUp(facts));
    g_JobThreadAlive = 0;
    return 0;
}

void StartJobThread(const std::string& jobText) {
    // The run is numbered now: a stop asked for from here on belongs to it.
    const int run = BeginRun();
    std::thread* earlier = g_JobThread.exchange(nullptr);
    auto* thread = new std::thread([jobText, earlier, run] {
        JoinAndDelete(earlier);
        JobThreadProc(jobText, run);
    });
    g_JobThread.store(thread);
}

void JoinJobThread() { JoinAndDelete(g_JobThread.exchange(nullptr)); }

void ResetJobThread() {
    g_JobErrorFlag = 0;
    g_JobAbortFlag = 0;
    g_FollowUpJob = 0;
    g_QuitDuringJob = 0;
    g_RepeatRequest = 0;
    ResetRunRequests();
    g_JobThreadPause = PauseOneMillisecond;
    {
        std::lock_guard lock(g_simulationMutex);
        g_simulationResult = {};
    }
    TakeCommandLineText();
}
