// The restart list and the View pass's record.
#include "motion/file_restart.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "data/settings/settings_runtime.h"
#include "data/state/job_levels.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "interp/state.h"
#include "motion/display/display_replay.h"
#include "motion/restart_remap_texts.h"

// Keeps a list of recently run job files with the line each one reached, and collects the machine
// state seen while a restart's View pass runs. AddFile opens an entry and sets `recording`;
// SnapshotLine then refreshes it and RecordJobEnd closes it, both taking the line from
// g_ShownLine. BeginRestart clears the collected state and switches to the restart view, after
// which the Record methods for outputs, tools and laser commands fill it in.
CFileRestart g_FileRestart;
int g_RestartLine = 0;

namespace {

int AxisCount() { return std::clamp(GetAxisCount(), 0, app::kMaxAxes); }

void TakeLocalOffsets(RestartEntry& entry) {
    for (int axis = 0; axis < AxisCount(); ++axis) entry.offsets[axis] = g_LocalOffset[axis];
}

}  // namespace

bool CFileRestart::Restartable(const char* fileName) {
    const char* dot = std::strrchr(fileName, '.');
    if (dot == nullptr) return true;
    for (const char* refused : {".bmp", ".dxf", ".plt"}) {
        if (strcasecmp(dot, refused) == 0) return false;
    }
    return true;
}

int CFileRestart::MaxEntries() {
    const int m = g_RestartOptions.maxEntries;
    // A setting below 1 selects the full list, not a single entry.
    return m < 1 ? app::kMaxRestartEntries : std::min(m, app::kMaxRestartEntries);
}

void CFileRestart::AddFile(const char* name) {
    int found = -1;
    for (int i = 0; i < entryCount; ++i) {
        if (strcasecmp(entries[i].name, name) == 0) found = i;
    }
    if (MaxEntries() == 1) {
        // The single entry: kept for the same file, replaced for any other.
        if (found != 0) found = -1;
        entryCount = 1;
        currentEntry = 0;
    } else if (found >= 0) {
        // The copy is taken first because the shift overwrites its slot. Running B again turns A,
        // B, C into A, C, B.
        const RestartEntry moved = entries[found];
        std::copy(entries + found + 1, entries + entryCount, entries + found);
        entries[entryCount - 1] = moved;
        currentEntry = entryCount - 1;
    } else {
        if (entryCount < MaxEntries()) {
            ++entryCount;
        } else {
            // The oldest entry drops out: adding D to a full A, B, C leaves B, C, D. The last slot
            // still holds C until it is cleared below.
            std::copy(entries + 1, entries + entryCount, entries);
        }
        currentEntry = entryCount - 1;
    }
    RestartEntry& entry = entries[currentEntry];
    // A file run again keeps its recorded line until the next snapshot.
    if (found < 0) {
        entry = {};
        std::snprintf(entry.name, sizeof entry.name, "%s", name);
    }
    TakeLocalOffsets(entry);
    // A job cut off by a power loss never reaches RecordJobEnd; it must still read as unfinished.
    entry.stopped = 1;
    recording = 1;
}

bool CFileRestart::SnapshotLine() {
    // The setting stops only these periodic snapshots; RecordJobEnd does not look at it.
    if (g_RestartOptions.recording == 0 || recording == 0) return false;
    RestartEntry& entry = entries[currentEntry];
    entry.lineNumber = g_ShownLine.load();
    TakeLocalOffsets(entry);
    return true;
}

void CFileRestart::RecordJobEnd(int stopped) {
    if (recording == 0) return;
    // Clearing this first makes a second end report do nothing, so the first result stands until
    // AddFile runs again.
    recording = 0;
    RestartEntry& entry = entries[currentEntry];
    entry.lineNumber = g_ShownLine.load();
    TakeLocalOffsets(entry);
    entry.stopped = stopped != 0 ? 1 : 0;
}

void CFileRestart::BeginRestart(int line) {
    ResetRestartRemapTexts();
    tools[0] = tools[1] = -1;
    spindleSpeed = -1;
    std::fill(std::begin(outputStates), std::end(outputStates), -1);
    laserCommand[0] = '\0';
    g_RestartLine = line;
    g_PreviewMode = motion::kRunModeRestartView;
}

bool CFileRestart::AtRestartPoint(const char* line) const {
    // Without this option any line will do. With it, the line must belong to a user file and be a
    // linear or arc feed; rapids and other commands are passed over.
    if (g_RestartOptions.feedLineStart == 0) return true;
    if (g_LevelKind[g_JobLevel] != motion::kLevelUserFile) return false;
    const int kind = ClassifyMotionLine(line, g_DistanceMode, g_MotionMode);
    return kind >= 1 && kind <= 3;
}

void CFileRestart::RecordOutput(int output, int on) {
    // Outputs count from 1, so output 128 lands in index 127; numbers outside the range are
    // ignored.
    if (output < 1 || output > motion::kRestartOutputs) return;
    outputStates[output - 1] = on != 0 ? 1 : 0;
}

void CFileRestart::RecordTool(int changer, int tool) {
    if (changer == 0 || changer == 1) tools[changer] = tool;
}

void CFileRestart::RecordLaserCommand(const char* text) {
    std::snprintf(laserCommand, sizeof laserCommand, "%s", text != nullptr ? text : "");
}

void CFileRestart::Reset() {
    *this = {};
    // Zero would read as tool 0, speed 0 and outputs known to be off, so the unknown mark has to
    // go back in after the clearing.
    tools[0] = tools[1] = -1;
    spindleSpeed = -1;
    std::fill(std::begin(outputStates), std::end(outputStates), -1);
    g_RestartLine = 0;
}
