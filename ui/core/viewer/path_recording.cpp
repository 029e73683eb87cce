// Recording the job's moves and opening the path view for it.
#include "ui/core/viewer/path_recording.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

#include "data/settings/current_tools.h"
#include "data/settings/settings.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/units.h"
#include "data/state/axis_positions.h"
#include "data/state/run_state.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_replay.h"
#include "motion/display/display_state.h"
#include "motion/display/display_writers.h"
#include "motion/file_restart.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/path_recording.h"
#include "motion/restart_preamble.h"
#include "motion/segment_positions.h"

CViewDispFile g_DrawFile;
std::atomic<int> g_DrawRecording{0};
std::atomic<int> g_PendingRestartLine{0};

namespace {

constexpr int kMoveKindRapid = 710000;  // G0
constexpr int kMoveKindMachineRapid = 53;
constexpr float kUnsetPosition = 1e8f;
constexpr int kPreviewSimulating = 3;
constexpr int kPreviewViewing = 4;

std::string UpperExtension(const char* path) {
    const char* dot = std::strrchr(path, '.');
    if (!dot) return {};
    std::string extension(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension;
}

bool AutoPreviewCandidate(const char* jobPath) {
    return g_AutoView != 0 && std::strstr(g_JobFileTypes, UpperExtension(jobPath).c_str()) != nullptr;
}

// The runner opens a bare name in the work folder, else in the program folder; the header
// keeps the file it found, so its status can be read.
std::string ResolveJobPath(const char* jobPath) {
    if (jobPath[0] == '/' || std::filesystem::exists(jobPath)) return jobPath;
    for (const char* folder : {static_cast<const char*>(g_WorkFolder), static_cast<const char*>(g_ProgramFolder)}) {
        if (folder[0] == '\0') continue;
        const std::string candidate = (std::filesystem::path(folder) / jobPath).string();
        if (std::filesystem::exists(candidate)) return candidate;
    }
    return jobPath;
}

}  // namespace

DrawFileHeader CurrentDrawHeader() {
    DrawFileHeader h = EmptyDrawHeader();
    for (int axis = 0; axis < 3; ++axis) {
        h.localOffset[axis] = g_LocalOffset[axis];
        h.workOffset[axis] = g_WorkOffset[axis];
        h.scaleFactor[axis] = g_ScaleFactor[axis];
        h.scaleCentre[axis] = g_ScaleCentre[axis];
        h.startPosition[axis] = g_AxisPosition[axis];
    }
    h.rotation[0] = g_Rotation.centreX;
    h.rotation[1] = g_Rotation.centreY;
    h.rotation[2] = g_Rotation.angleDegrees;
    h.distanceMode = static_cast<unsigned char>(g_DistanceMode);
    h.autoView = g_AutoView;
    h.unit = g_CurrentUnit;
    h.knifeOn = g_KnifeActive;
    h.knifeMode = g_KnifeSwivelMode;
    h.knifeA = g_KnifeSettings.a;
    h.knifeZ = g_KnifeSettings.z;
    h.knifeP = g_KnifeSettings.p;
    h.tools[0] = g_CurrentTool[0];
    h.tools[1] = g_CurrentTool[1];
    return h;
}

void BeginJobDrawing(const char* jobPath) {
    if (g_GraphicsEnabled == 0) return;
    const bool candidate = AutoPreviewCandidate(jobPath);
    const bool reused = g_DrawFile.Open(ResolveJobPath(jobPath).c_str(), CurrentDrawHeader());
    int zoomToPath = 0;
    if (!reused) {
        g_PendingRestartLine = 0;
        if (candidate && g_PreviewMode.load() == 0) {
            if (g_AutoRepeat == 0) g_AutoRepeat = g_AutoRepeatSecond = 1;
            g_PreviewMode = kPreviewViewing;
        }
    } else {
        g_PendingRestartLine = 0;
        zoomToPath = candidate && g_PreviewMode.load() == 0 ? 1 : 0;
    }
    // A restart's View pass is no preview for the operator: no "Generating..." over it.
    WriteDisplayViewStart(g_PreviewMode.load() != 0 && g_RestartLine == 0 ? 1 : 0, zoomToPath);
    g_DrawRecording = 1;
}

// A restart's preamble moves are the machine's way back into the job, not the job's path:
// neither recorded nor counted. The moves of the restart's View pass are counted with the
// restart line, so the path view knows them as passed.
void RecordDrawSegment() {
    if (g_GraphicsEnabled == 0 || g_DrawRecording.load() != 1 ||
        g_PreviewMode.load() == kPreviewSimulating || g_RestartPreamble != 0) {
        return;
    }
    const float toInch = UnitFactor(g_CurrentUnit, app::kUnitInch);
    float start[4] = {};
    float end[4] = {};
    for (int axis = 0; axis < 3; ++axis) {
        float from = g_AxisPosition[axis];
        float to = g_AxisSegmentEnd[axis];
        if (from == kUnsetPosition || to == kUnsetPosition) from = to = 0.0f;
        start[axis] = (from - g_WorkOffset[axis]) * toInch;
        end[axis] = (to - g_WorkOffset[axis]) * toInch;
    }
    const bool rapid = g_MoveKind == kMoveKindRapid || g_MoveKind == kMoveKindMachineRapid;
    g_DrawFile.Append(rapid ? kDrawRapid : kDrawFeed, start, end);
    const int preview = g_PreviewMode.load() != 0 ? 1 : 0;
    WriteDisplayViewRefresh(preview, g_RestartLine);
    if (preview) PublishDisplayPosition();
}

void EndJobDrawing(int runMode, int incomplete) {
    if (g_GraphicsEnabled == 0 || g_DrawRecording.load() != 1) return;
    WriteDisplayViewFinish(runMode, incomplete);
    // The job's motion is over (or never reached the card), so nothing else would carry
    // the display position past this record; and the job thread empties the display queue
    // right after this hook, so the screen must have taken the record by then, or the
    // drawing never finishes. The wait is bounded and ends when the program closes.
    PublishDisplayPosition();
    for (int tries = 0; tries < kDisplayWaitLimit && !DisplayReplayCaughtUp() && g_AppRunning.load() != 0; ++tries) {
        g_DisplayPause();
    }
    g_DrawRecording = 0;
}

void InvalidateDrawCache() { g_DrawFile.SetDoNotReuse(); }

void ShowBitmapJob(const char* imageFile, int n) {
    if (g_GraphicsEnabled != 0) WriteDisplayViewImage(imageFile, n);
}

void ShowEngraveRow(int row) {
    if (g_GraphicsEnabled != 0) WriteDisplayViewRow(row);
}

void InstallPathRecording() {
    g_PathRecordingHooks.beginJob = BeginJobDrawing;
    g_PathRecordingHooks.recordSegment = RecordDrawSegment;
    g_PathRecordingHooks.endJob = EndJobDrawing;
    g_PathRecordingHooks.showBitmapJob = ShowBitmapJob;
    g_PathRecordingHooks.showEngraveRow = ShowEngraveRow;
}
