// Entering and leaving nesting levels: sub-program files, private copies of the temporary
// program, and the offsets each level restores when it ends.
#include "motion/feed_rate.h"
#include "motion/levels/sub_files.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/state/machine_busy.h"
#include "data/settings/settings.h"
#include "data/settings/settings_runtime.h"
#include "interp/state.h"
#include "motion/display/display_writers.h"
#include "data/state/job_levels.h"
#include "data/state/job_mode.h"
#include "motion/state.h"
#include "platform/files.h"

namespace {

// Runs the job's stack of nesting levels. PushSubFile obtains the new level's stream, saves the
// offsets and fills the level's slots in arrays indexed by g_JobLevel. PopSubFile closes that
// stream, puts the offsets back and steps down one level. The temporary program's stream sits in
// the same g_JobFiles array, so closing a level has to tell a private copy, a shared file and that
// stream apart.
constexpr int kEndOfProgram = 0x1A;
constexpr int kErrorNestingTooDeep = 17;  // "Error - Subprogram Nesting Too Deep"

bool InPreview() { return g_PreviewMode.load() != 0; }

bool HasFolder(const char* name) { return std::strchr(name, '\\') != nullptr || std::strchr(name, '/') != nullptr; }

std::FILE* OpenInFolder(const char* folder, const char* name) {
    if (folder[0] == '\0') return nullptr;
    return OpenFileShared(platform::JoinPath(folder, name).c_str(), "r");
}

// A name with a folder that fails to open as given is not final: it is still tried in both
// folders.
std::FILE* OpenSubFile(const char* name) {
    if (HasFolder(name)) {
        if (std::FILE* file = OpenFileShared(name, "r")) return file;
    }
    if (std::FILE* file = OpenInFolder(g_ProgramFolder, name)) return file;
    return OpenInFolder(g_WorkFolder, name);
}

// The temporary program as it stands now, up to its end mark, in a file of the level's
// own: the generator may rewrite the temporary program while this level still reads.
std::FILE* CopyTempProgram() {
    std::FILE* source = g_JobFiles[motion::kTempProgramSlot];
    // The temporary program's stream was last written to, and C needs a flush or seek before it
    // may be read. The copy leaves it standing after the text read, so the next generator has to
    // rewind before writing.
    if (source == nullptr || std::fflush(source) != 0 || std::fseek(source, 0, SEEK_SET) != 0) return nullptr;
    std::FILE* copy = std::tmpfile();
    if (copy == nullptr) return nullptr;
    // The end mark itself is not copied, so the level's reader meets a plain end of file.
    for (int c = std::fgetc(source); c != EOF && c != kEndOfProgram; c = std::fgetc(source)) {
        if (std::fputc(c, copy) == EOF) {
            std::fclose(copy);
            return nullptr;
        }
    }
    if (std::fflush(copy) != 0 || std::fseek(copy, 0, SEEK_SET) != 0) {
        std::fclose(copy);
        return nullptr;
    }
    return copy;
}

void CloseLevelStream(int level) {
    std::FILE*& stream = g_JobFiles[level];
    if (stream == nullptr) return;
    // A copy comes from tmpfile, so fclose also deletes it. A stream from OpenFileShared goes back
    // through CloseFileShared. A level that reads the temporary program's own stream just drops
    // its pointer, because later generators still write there.
    if (g_LevelOwnsCopy[level] != 0) {
        std::fclose(stream);
    } else if (stream != g_JobFiles[motion::kTempProgramSlot]) {
        CloseFileShared(stream);
    }
    stream = nullptr;
    g_LevelOwnsCopy[level] = 0;
}

}  // namespace

void SetFileNotFoundError(const char* name) {
    g_LineError = interp::kErrorFileNotFound;
    std::snprintf(g_LineErrorText, sizeof g_LineErrorText, "%s", name);
}

void SaveLevelOffsets() {
    const int level = g_JobLevel;
    for (int axis = 0; axis < GetAxisCount() && axis < app::kMaxAxes; ++axis) {
        g_LevelLocalOffset[level][axis] = g_LocalOffset[axis];
        g_LevelScaleFactor[level][axis] = g_ScaleFactor[axis];
        g_LevelScaleCentre[level][axis] = g_ScaleCentre[axis];
    }
    // Cleared at each save, so a level gives the local offsets back unless something sets the flag
    // while it runs.
    g_LevelKeepOffsets[level] = 0;
}

// Reads the slots of g_JobLevel, so it has to run before the level number is lowered. Scales come
// back in either case; the keep flag holds back the local offsets alone.
void RestoreLevelOffsets() {
    if (g_JobMode == motion::kJobCommandLine || g_JobMode == motion::kJobBitmap) return;
    const int level = g_JobLevel;
    const int axes = GetAxisCount() < app::kMaxAxes ? GetAxisCount() : app::kMaxAxes;
    for (int axis = 0; axis < axes; ++axis) {
        g_ScaleFactor[axis] = g_LevelScaleFactor[level][axis];
        g_ScaleCentre[axis] = g_LevelScaleCentre[level][axis];
    }
    WriteDisplayScaleFlags();
    if (g_LevelKeepOffsets[level] != 0) return;
    for (int axis = 0; axis < axes; ++axis) g_LocalOffset[axis] = g_LevelLocalOffset[level][axis];
    WriteDisplayLocalOffsets();
}

void PushSubFile(int counted, int fromTempProgram, int displayOff, int generated) {
    const int parent = g_JobLevel;
    // Not counting is inherited: below an uncounted level, a request to count is ignored.
    if (g_LevelCounted[parent] == 0) counted = 0;
    // A level without a stream is filled instead of nested under: with nothing open at level 0 the
    // file runs at level 0, with a file open there it runs at level 1.
    const int level = g_JobFiles[parent] != nullptr ? parent + 1 : parent;
    if (level >= motion::kJobLevelCount) {
        g_LineError = kErrorNestingTooDeep;
        return;
    }

    // The stream first: a level that cannot be entered leaves everything as it was.
    std::FILE* stream = fromTempProgram != 0 ? CopyTempProgram() : OpenSubFile(g_SubFileName);
    if (stream == nullptr) {
        if (fromTempProgram != 0) {
            g_LineError = interp::kErrorCouldNotOpenFile;
        } else {
            SetFileNotFoundError(g_SubFileName);
        }
        return;
    }

    const int parentKind = g_LevelKind[parent];
    // Saved under the new level: its pop restores the parent's offsets and scales.
    g_JobLevel = level;
    // Has to follow the change of g_JobLevel, which picks the slots it writes.
    SaveLevelOffsets();
    g_JobFiles[level] = stream;
    g_LevelOwnsCopy[level] = fromTempProgram != 0 ? 1 : 0;
    // A sub-file takes over its parent's kind, so a file called from a generated program still
    // counts as generated. The temporary program's branch below replaces this value.
    g_LevelKind[level] = parentKind;
    g_LevelDisplayOff[level] = (displayOff != 0 || InPreview()) ? 1 : 0;
    g_LineDisplayOff = g_LevelDisplayOff[level];
    g_LevelCounted[level] = counted != 0 ? 1 : 0;
    if (fromTempProgram != 0) {
        g_LevelSavedFeed[level][0] = g_StoredAxisFeed[motion::kFeedNormal][0];
        g_LevelSavedFeed[level][1] = g_StoredAxisFeed[motion::kFeedNormal][1];
        g_LevelKind[level] = generated != 0 ? motion::kLevelGenerated : motion::kLevelTempProgram;
    } else {
        const std::string name(platform::FileNamePart(g_SubFileName));
        std::snprintf(g_LevelFileName[level], sizeof g_LevelFileName[level], "%s", name.c_str());
        if (!InPreview()) WriteDisplayRunningFile(name);
        // Zero means none. Deeper uncounted files find it set and leave it, so it keeps naming the
        // outermost one until that level is popped.
        if (counted == 0 && g_FirstUncountedLevel == 0) g_FirstUncountedLevel = level;
    }
    // The changed mode also lets RestoreLevelOffsets work when this level ends, since it skips
    // plain command-line jobs.
    if (g_JobMode == motion::kJobCommandLine) g_JobMode = motion::kJobCommandLineSubFile;
}

void PopSubFile() {
    const int level = g_JobLevel;
    CloseLevelStream(level);
    g_LevelKind[level] = motion::kLevelUserFile;
    if (g_FirstUncountedLevel == level) g_FirstUncountedLevel = 0;
    RestoreLevelOffsets();
    // Level 0 has no parent: its stream is closed and the job stays at level 0 with an empty slot.
    if (level > 0) {
        g_JobLevel = level - 1;
        if (g_LevelKind[g_JobLevel] == motion::kLevelUserFile && !InPreview()) {
            WriteDisplayReturningFile(g_LevelFileName[g_JobLevel]);
        }
    }
    if (!InPreview()) g_LineDisplayOff = g_LevelDisplayOff[g_JobLevel];
}

// Unlike a series of PopSubFile calls, this restores no offsets or scales.
void CloseJobStreams() {
    for (int level = motion::kJobLevelCount - 1; level >= 0; --level) {
        CloseLevelStream(level);
        g_LevelKind[level] = motion::kLevelUserFile;
    }
    g_JobLevel = 0;
    g_FirstUncountedLevel = 0;
}
