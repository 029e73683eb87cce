// The job restart's list of recent job files and the state a restart's View pass records:
// `CFileRestart`, one process-wide instance.
//
// The list is written by the job thread (a job's start and end) and by the view's timer
// (the shown line every 10 s); the saver in files/user_data writes it as RESTART.POS.
#pragma once

#include "data/settings/settings.h"
#include "data/settings/settings_commands.h"

namespace motion {
constexpr int kRestartOutputs = 128;
constexpr int kRestartTextSize = 256;
constexpr int kRunModeRestartView = 2;
}  // namespace motion

struct RestartEntry {
    char name[motion::kRestartTextSize];
    int lineNumber;
    int stopped;  // the last run has not reached its end: an error, a stop, or no end recorded
    float offsets[app::kMaxAxes];
};

class CFileRestart {
public:
    // Seen during a restart's View pass; -1 unknown.
    int tools[2];
    int outputStates[motion::kRestartOutputs];  // -1 unknown, 0 off, 1 on
    int spindleSpeed;
    char laserCommand[motion::kRestartTextSize];
    // The recorded offsets become the local offsets of a restart ("USEG92=").
    int useOffsets;
    RestartEntry entries[app::kMaxRestartEntries];  // oldest first
    int recording;
    // Read from RESTART.POS: the last job started there never wrote its end (the program
    // was killed or crashed during it), so the saved position may be wrong.
    int unfinishedOnFile;
    int entryCount;
    int currentEntry;
    float restartOffsets[app::kMaxAxes];

    // A job file starts: it becomes the newest entry, at line 0 with the local offsets,
    // unfinished until RecordJobEnd says how it ended.
    void AddFile(const char* name);
    // The shown line and offsets into the entry being recorded; true when there was one,
    // so RESTART.POS is due.
    bool SnapshotLine();
    void RecordJobEnd(int stopped);
    // The View pass up to `line` starts with nothing seen.
    void BeginRestart(int line);
    // Whether the preamble may be written before `line`.
    bool AtRestartPoint(const char* line) const;
    // An output switched during the View pass (output 1 to 128).
    void RecordOutput(int output, int on);
    // For the tool-change commands (changer 0 or 1) and the laser commands, during the
    // View pass.
    void RecordTool(int changer, int tool);
    void RecordLaserCommand(const char* text);
    // A job that can be run from a line: not a bitmap, drawing or plot file.
    static bool Restartable(const char* fileName);
    // "RESTART=" M held in 1 to 10.
    static int MaxEntries();
    void Reset();
};
extern CFileRestart g_FileRestart;

// The line a View pass runs up to before the preamble; 0 when no restart runs.
extern int g_RestartLine;

// 0 rapid, 1 linear feed, 2 clockwise arc, 3 counter-clockwise arc, -1 another command.
int ClassifyMotionLine(const char* text, char distanceMode, int moveKind);
