// RunJobStep: starting a job, reading and executing its lines one step at a time, the
// wait for deferred commands, and the end of the job.
#include "jobs/job_runner.h"
#include "jobs/job_time_hooks.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/texts/app_object.h"
#include "files/user_data/positions.h"
#include "digitize/grid_scan.h"
#include "digitize/probe_job.h"
#include "digitize/laser_scan.h"
#include "data/settings/settings.h"
#include "data/settings/settings_converters.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_commands.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_runtime.h"
#include "import/bitmap_engrave.h"
#include "interp/command_protocol.h"
#include "interp/state.h"
#include "motion/display/display_queue.h"
#include "motion/path_recording.h"
#include "motion/display/display_writers.h"
#include "data/state/job_levels.h"
#include "motion/levels/sub_files.h"
#include "motion/levels/level_lines.h"
#include "motion/levels/temp_program.h"
#include "data/state/job_mode.h"
#include "data/state/next_line_peek.h"
#include "commands/cutter_comp.h"
#include "motion/file_restart.h"
#include "motion/job_statistics.h"
#include "motion/linear_planner.h"
#include "motion/look_ahead.h"
#include "motion/motion_queue.h"
#include "motion/move_transform.h"
#include "motion/planner_mode.h"
#include "motion/record_writers.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "motion/sync_positions.h"
#include "jobs/compensated_lines.h"
#include "machine/bitmap_raster.h"
#include "machine/restart_preamble_writer.h"
#include "machine/run_state_snapshot.h"
#include "machine/step_and_repeat.h"
#include "jobs/next_line_peek.h"
#include "platform/files.h"

int g_JobStartMode = 0;
int g_CommandLineJob = 0;
int g_CmdEndDone = 0;
int g_LineHeldNul = 0;
int g_SingleStepState = 0;

namespace {

constexpr int kFreeRecordsForLine = 17;
constexpr int kLongestLine = 254;
constexpr int kSyncReached = 4;
constexpr double kEndDwellS = 0.3;
constexpr double kMarkerDwellS = 0.06;
constexpr int kSingleStepOn = 1;
constexpr int kSingleStepLineRead = 2;
// Waits for the operator, then for the machine: the next line is read only once the
// operator has continued and the machine has passed the line before.
constexpr char kSingleStepLine[] = "G4 G31";

bool InPreview() { return g_PreviewMode.load() != 0; }

void StartRingRun() {
    if (g_SharedMemory == nullptr || InPreview()) return;
    LockedUpdate(g_SharedMemory, shm::QueueRunFlag, [](std::int32_t flag) { return flag == 0 ? 1 : flag; });
}

void CloseTopStream() {
    std::FILE*& top = g_JobFiles[0];
    if (top != nullptr && top != g_JobFiles[motion::kTempProgramSlot] && g_LevelOwnsCopy[0] == 0) {
        CloseFileShared(top);
        top = nullptr;
    }
}

int EndJob() {
    QueueDwellSeconds(kEndDwellS);
    QueueDwellSeconds(kMarkerDwellS);
    QueueEndMarker(DisplayWritePosition());
    StartRingRun();
    CloseTopStream();
    g_JobLevel = 0;
    RestoreLevelOffsets();
    g_JobMode = motion::kJobIdle;
    return -1;
}

int FailJob() {
    if (!InPreview()) g_LineDisplayOff = 0;
    QueueDwellSeconds(kMarkerDwellS);
    QueueEndMarker(DisplayWritePosition());
    StartRingRun();
    if (g_JobFiles[0] != nullptr && g_JobFiles[0] != g_JobFiles[motion::kTempProgramSlot]) {
        g_JobLevel = 0;
        g_LevelKeepOffsets[0] = 0;
        RestoreLevelOffsets();
        CloseTopStream();
    }
    g_JobMode = motion::kJobIdle;
    return -1;
}

void CopyToLineBuffer(const char* text) {
    std::snprintf(g_LineBuffer, sizeof g_LineBuffer, "%s", text);
}

// The name part of the job text: its first word, or a quoted name.
std::string JobFileName(const char* jobText) {
    std::string text(jobText);
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    if (text[first] == '"') {
        const auto close = text.find('"', first + 1);
        return text.substr(first + 1, close == std::string::npos ? std::string::npos : close - first - 1);
    }
    return text.substr(first, text.find(' ', first) - first);
}

int StartJob(const char* jobText) {
    g_LevelCounted[0] = 1;
    // An early torch-off belongs to the cut of the job that armed it.
    g_ActiveThcConfig.EarlyOffArmed = 0;
    g_CmdEndDone = 0;
    g_EndCommandRun = 0;
    g_LaserPowerRatio = 1.0f;
    g_CommandLineJob = 0;
    g_LevelDisplayOff[0] = 0;
    ResetCornerHistory();
    g_LineCounter = 0;
    ResetJobStatistics();
    ResetMotionQueue();
    StartProbeJob();
    if (g_SingleStepState != 0) g_SingleStepState = kSingleStepOn;
    if (!InPreview()) g_LineDisplayOff = 0;

    const std::string name = JobFileName(jobText);
    OpenJobFile(jobText, name.c_str(), g_WorkFolder);
    if (g_JobFiles[0] == nullptr && g_JobMode == motion::kJobIdle) {
        OpenJobFile(jobText, name.c_str(), g_ProgramFolder);
    }
    if (g_JobFiles[0] == nullptr) {
        g_CommandLineJob = 1;
        g_JobMode = motion::kJobCommandLine;
        g_JobLevel = 0;
        const char* rest = std::strchr(jobText, ' ');
        std::snprintf(g_LevelArguments[0], sizeof g_LevelArguments[0], "%s", rest != nullptr ? rest + 1 : "");
        AddRecentFile(jobText, name.c_str(), kHistoryCommandLine);
    } else {
        std::snprintf(g_LevelFileName[0], sizeof g_LevelFileName[0], "%s", name.c_str());
        if (!InPreview()) WriteDisplayRunningFile(name);
        TakeStartPositions(g_FileStartPosition);
        if (g_PreviewMode.load() != 3 && g_PathRecordingHooks.beginJob) g_PathRecordingHooks.beginJob(name.c_str());
        if (g_JobTimeHooks.beginJob != nullptr) g_JobTimeHooks.beginJob(name.c_str());
    }

    StepAndRepeat(machine::kRepeatReset);
    if (g_SharedMemory != nullptr) {
        Store(g_SharedMemory, shm::WaitActive, 0);
        Store(g_SharedMemory, shm::ConditionResult, 0);
        Store(g_SharedMemory, shm::ConditionMode, 0);
        Store(g_SharedMemory, shm::WaitInputMask, 0);
        Store(g_SharedMemory, shm::WaitInputWanted, 0);
        Store(g_SharedMemory, shm::ConditionMask, 0);
        Store(g_SharedMemory, shm::DeferredState, 0);
    }
    TakeStartPositions(g_JobStartPosition);
    if (InPreview()) SaveRunState();
    SaveLevelOffsets();
    if (g_PlannerMode == motion::kPlannerNoJunctionLimit) SetPlannerMode(motion::kPlannerIterative);

    g_LineError = 0;
    if (g_JobMode == motion::kJobCommandLine) {
        CopyToLineBuffer(jobText);
        CMorvexApp::UpperCaseOutsideQuotes(g_LineBuffer);
        ExecuteLine(0);
    } else if (g_CmdStartText[0] != '\0') {
        CopyToLineBuffer(g_CmdStartText);
        ExecuteLine(0);
    }
    g_JobStartMode = g_JobMode;
    return g_JobMode;
}

// The deferral round trip: once the engine has reached the synchronisation record, the
// positions come from the card and the stored command runs, once.
void RunDeferredCommand() {
    if (Load(g_SharedMemory, shm::DeferredState) != kSyncReached) return;
    ClearMotionQueue();
    SyncPositionsFromCounts();
    const std::string text = LoadText(g_SharedMemory, shm::DeferredCommandText);
    if (text.empty()) return;
    StoreText(g_SharedMemory, shm::DeferredCommandText, "");
    // The deferred text carries the command's internal mark ("g20$..."): once it has run,
    // the line is the operator's again, as the end of a failed job shows it.
    char operatorLine[sizeof g_LineBuffer];
    std::memcpy(operatorLine, g_LineBuffer, sizeof operatorLine);
    CopyToLineBuffer(text.c_str());
    g_LineDisplayOff = 1;
    ExecuteLine(0);
    if (!InPreview()) g_LineDisplayOff = g_LevelDisplayOff[g_JobLevel];
    std::memcpy(g_LineBuffer, operatorLine, sizeof g_LineBuffer);
}

bool StartsWithSkipChar() {
    return g_LineBuffer[0] != '\0' && std::strchr(g_SkipChars, g_LineBuffer[0]) != nullptr;
}

// The stop after a line in single-step mode.
int StopAfterLine() {
    g_SingleStepState = kSingleStepOn;
    g_LineDisplayOff = 1;
    CopyToLineBuffer(kSingleStepLine);
    ExecuteLine(0);
    g_LineDisplayOff = g_LevelDisplayOff[g_JobLevel];
    return g_LineError != 0 ? -1 : 1;
}

// Drops the line ends of the line of `length` characters; returns its new length.
std::size_t StripLineEnd(std::size_t length) {
    while (length > 0 && (g_LineBuffer[length - 1] == '\n' || g_LineBuffer[length - 1] == '\r')) {
        g_LineBuffer[--length] = '\0';
    }
    return length;
}

}  // namespace

namespace {

// One line of the current level's stream into g_LineBuffer, with its line end (empty at
// the end of the stream). False when the line is one the runner refuses whatever it
// holds: too long for the buffer, or holding a NUL byte.
bool ReadStreamLine(std::FILE* file) {
    g_LineBuffer[0] = '\0';
    g_LineHeldNul = 0;
    // Only scratch room, emptied by every read: a line longer than the string's own
    // storage would otherwise cost an allocation a line.
    thread_local std::string line;
    if (file == nullptr || !platform::ReadLine(file, line, g_LevelKind[g_JobLevel] != motion::kLevelUserFile)) {
        return true;
    }
    for (char& c : line) {
        if (c == '\0') {
            c = ' ';
            g_LineHeldNul = 1;
        }
    }
    // A line too long for the buffer keeps no line end, so its length still shows.
    const std::size_t room = sizeof g_LineBuffer - 1;
    const bool tooLong = line.size() > kLongestLine;
    if (tooLong) {
        line.resize(room);
    } else {
        line += '\n';
    }
    if (g_CommaToDecimal != 0 && g_LevelKind[g_JobLevel] == motion::kLevelUserFile) {
        for (char& c : line) {
            if (c == ',') c = '.';
        }
    }
    std::memcpy(g_LineBuffer, line.c_str(), line.size() + 1);
    return !tooLong && g_LineHeldNul == 0;
}

}  // namespace

void ReadNextLine(std::FILE* file, int* countIt, int* fromCutterComp) {
    *countIt = 1;
    *fromCutterComp = 0;
    g_LineBuffer[0] = '\0';
    g_LineHeldNul = 0;
    g_NextMoveTarget[0] = g_NextMoveTarget[1] = interp::kUnsetValue;
    g_NextDistanceMode = 0;
    g_NextLineIsMotion = 1;
    if (g_LevelKind[g_JobLevel] != motion::kLevelUserFile) {
        ReadStreamLine(file);
        return;
    }
    for (;;) {
        if (TakeCompensatedLine(countIt, fromCutterComp)) return;
        const bool holdable = ReadStreamLine(file);
        if (!g_CutterComp.IsActive()) {
            if (holdable && g_LineBuffer[0] != '\0') PeekNextFileLine(file);
            return;
        }
        if (!HandToCutterComp(!holdable)) return;
    }
}

namespace {

// A bitmap job runs a program of two lines at level 0: the start command and the raster
// command of the remembered direction.
void StartBitmapJob(const std::string& path) {
    // The program is written before the job clears the last job's error.
    g_LineError = 0;
    RewindTempProgram();
    const CBitmapEngrave& e = g_BitmapEngrave;
    if (e.startCommand[0] != '\0') WriteTempLine(e.startCommand);
    char line[sizeof g_LineBuffer];
    std::snprintf(line, sizeof line, "L25%d %s", e.GetDirection() + 2, path.c_str());
    WriteTempLine(line);
    char noArguments[1] = "";
    RunTempProgram(noArguments, 1, 0);
    g_JobMode = motion::kJobBitmap;
}

}  // namespace

int OpenJobFile(const char* jobText, const char* name, const char* folder) {
    if (name[0] == '\0') return 0;
    // An absolute path starts with '/'; names written on Windows mark one with a drive
    // letter's colon.
    const bool asPath = (std::strchr(name, '\\') != nullptr && std::strchr(name, '/') != nullptr) ||
                        std::strchr(name, ':') != nullptr || std::strstr(name, "\\\\") != nullptr ||
                        name[0] == '/';
    const std::string path = asPath ? std::string(name) : platform::JoinPath(folder, name);
    std::FILE* file = folder[0] == '\0' && !asPath ? nullptr : OpenFileShared(path.c_str(), "r");
    if (file == nullptr) return 0;
    const std::string extension = CMorvexApp::GetExtension(name);
    if (strcasecmp(extension.c_str(), "bmp") == 0) {
        CloseFileShared(file);
        StartBitmapJob(path);
        return 0;
    }
    g_JobFiles[0] = file;
    g_JobMode = motion::kJobFile;
    g_FileRestart.AddFile(path.c_str());
    // On file at once, so a power loss before the first snapshot leaves the job unfinished.
    g_Positions.SaveRestartState();
    AddRecentFile(jobText, path.c_str(), kHistoryFile);
    return 0;
}

int RunJobStep(const char* jobText) {
    if (g_SharedMemory != nullptr && GetQueueRunFlag() < 0) {
        g_JobLevel = 0;
        RestoreLevelOffsets();
        g_JobMode = motion::kJobIdle;
        return -1;
    }
    if (g_JobMode == motion::kJobIdle) {
        const int mode = StartJob(jobText);
        return g_LineError != 0 ? FailJob() : mode;
    }
    if (MotionQueueFull(kFreeRecordsForLine)) {
        // Records of a few ticks each can fill the ring with planned records the planner
        // may not release yet: the runner must not wait on the engine for room then.
        ReleaseForWaitingEngine();
        return g_JobMode;
    }
    if (g_SharedMemory != nullptr && Load(g_SharedMemory, shm::DeferredState) != 0 &&
        g_LevelKind[g_JobLevel] != motion::kLevelGenerated) {
        RunDeferredCommand();
        // A failed deferred command ends the job like any failed line.
        return g_LineError != 0 ? FailJob() : g_JobMode;
    }
    // A grid scan walks its nodes before the job reads on.
    // A running image reads its rows before the job reads on.
    if (g_SharedMemory != nullptr && Load(g_SharedMemory, shm::RasterActive) != 0) {
        if (FinishRow() != 0) return g_LineError != 0 ? FailJob() : 1;
        if (g_LineError != 0) return FailJob();
        // An end command that waits for the machine runs before the job reads on.
        if (Load(g_SharedMemory, shm::DeferredState) != 0) return g_JobMode;
    }
    if (StepProbeScan()) return g_LineError != 0 ? FailJob() : 1;
    // A laser raster moves line by line before the job reads on; a failed step ends it.
    if (const int raster = StepLaserRaster(); raster != 0) return raster < 0 || g_LineError != 0 ? FailJob() : 1;
    if (g_JobFiles[g_JobLevel] == nullptr) return EndJob();

    int countIt = 1;
    int fromCutterComp = 0;
    for (;;) {
        g_LineBuffer[0] = '\0';
        if (g_JobFiles[g_JobLevel] != nullptr && g_LineError == 0) {
            if (g_LevelKind[g_JobLevel] == motion::kLevelUserFile && g_SingleStepState == kSingleStepLineRead) {
                return StopAfterLine() < 0 ? FailJob() : 1;
            }
            const int skipNext = g_SharedMemory != nullptr ? Load(g_SharedMemory, shm::ConditionResult) : 0;
            for (int i = 0; i <= skipNext; ++i) ReadNextLine(g_JobFiles[g_JobLevel], &countIt, &fromCutterComp);
            if (g_SharedMemory != nullptr) Store(g_SharedMemory, shm::ConditionResult, 0);
            if (StartsWithSkipChar()) {
                WriteDisplaySkipped(g_SkipCount);
                for (int i = 0; i <= g_SkipCount; ++i) {
                    ReadNextLine(g_JobFiles[g_JobLevel], &countIt, &fromCutterComp);
                }
            }
            if (g_SingleStepState != 0 && g_LineBuffer[0] != '\0' && g_LineBuffer[0] != '\n' &&
                g_LineBuffer[0] != '\r') {
                g_SingleStepState = kSingleStepLineRead;
            }
            RefillLookAhead(g_JobFiles[g_JobLevel]);
        }
        if (g_LineBuffer[0] != '\0') break;
        if (g_LineError != 0) return FailJob();
        g_HomingCheckSuspended = 0;
        // Another copy of a repeated section reads on from the file set back to its start,
        // in the next step: a stop can then end a long grid of short (or empty) copies.
        const int repeating = StepAndRepeat(machine::kRepeatSectionEnd);
        if (g_LineError != 0) return FailJob();
        if (repeating != 0) return g_JobMode;
        if (g_JobLevel > 0) {
            PopSubFile();
            continue;
        }
        if (g_JobMode == motion::kJobFile && g_CmdEndText[0] != '\0' && g_CmdEndDone == 0) {
            g_CmdEndDone = 1;
            CopyToLineBuffer(g_CmdEndText);
            ExecuteLine(0);
            if (g_LineError != 0) return FailJob();
            continue;
        }
        return EndJob();
    }

    if (g_LevelCounted[g_JobLevel] != 0 && countIt != 0) ++g_LineCounter;
    const std::size_t length = StripLineEnd(static_cast<std::size_t>(CMorvexApp::UpperCaseOutsideQuotes(g_LineBuffer)));
    if (g_RestartLine != 0 && g_LineCounter >= g_RestartLine && g_FileRestart.AtRestartPoint(g_LineBuffer)) {
        g_LevelDisplayOff[g_JobLevel] = 0;
        WriteRestartPreamble();
        return g_LineError != 0 ? FailJob() : 1;
    }
    if (length > kLongestLine) g_LineError = interp::kErrorLineTooLong;
    if (g_LineHeldNul != 0) g_LineError = interp::kErrorSyntax;
    if (g_LineBuffer[0] != '\0' && g_LineError == 0) {
        ExecuteLine(fromCutterComp);
    } else {
        ShowCurrentLine(1);
    }
    return g_LineError == 0 ? g_JobMode : FailJob();
}

void ResetJobRunner() {
    g_JobStartMode = 0;
    g_CommandLineJob = 0;
    g_CmdEndDone = 0;
    g_SingleStepState = 0;
    g_LineHeldNul = 0;
}
