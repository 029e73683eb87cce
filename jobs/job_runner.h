// The job runner: one step of the running job at a time, on the job thread.
#pragma once

#include <cstdio>

// One step of the job `jobText` (a file name or a command line): -1 when the job is
// over (ended, stopped or failed, the error left in g_LineError); otherwise the job mode
// (the job goes on; the caller sleeps a moment when the ring is full or a deferred
// command waits and calls again). The first call with no job running starts it.
int RunJobStep(const char* jobText);

// Reads the next line of the current level into g_LineBuffer (empty at the end of the
// stream; a read line keeps its line end, so an empty line of the file is not the end).
// While cutter compensation is on, a job file's lines go through it and the line given
// is its next output (`fromCutterComp` set). `countIt` tells whether the line counts
// toward the line counter.
void ReadNextLine(std::FILE* file, int* countIt, int* fromCutterComp);

// Opens `name` as the job file of level 0 in `folder` (as given when it holds a drive or
// both kinds of separator) and sets the job mode 3 or 4; level 0's stream stays null
// when it cannot be opened. Returns 0.
int OpenJobFile(const char* jobText, const char* name, const char* folder);

// Records a job in the command history: kind 1 a file (entered by `path` unless the job
// text names a drive), 2 a typed command line. Nothing while a jog job runs.
constexpr int kHistoryFile = 1;
constexpr int kHistoryCommandLine = 2;
void AddRecentFile(const char* jobText, const char* path, int kind);
// Copies the axis positions into `positions` (g_JobStartPosition, g_FileStartPosition).
void TakeStartPositions(float* positions);

// Single-step mode: 0 off, 1 on, 2 a line has been read and the machine must stop
// after it.
extern int g_SingleStepState;
// The line last read held a NUL byte: it is shown with blanks in their place and ends the
// job with a syntax error, since a C text would end at the NUL and quietly drop the rest
// of the line (or, for a line that is only a NUL, read as the end of the file).
extern int g_LineHeldNul;

// The job's own state (reset with ResetJobRunner).
extern int g_JobStartMode;
extern int g_CommandLineJob;
extern int g_CmdEndDone;

void ResetJobRunner();
