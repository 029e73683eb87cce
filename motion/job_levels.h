// The job runner's nesting levels and line buffers: the open files of the levels and the
// temporary program, each level's kind and call arguments, and the line being executed.
//
// Job thread only (start-up and shut-down open and close the temporary program while no
// job runs). ResetJobLevels puts everything back to its start-up value; it does not
// close streams, whose owners close them.
#pragma once

#include <cstdio>

namespace motion {
constexpr int kJobLevelCount = 10;
// Slots 0 to 9 are the levels' files, slot 10 the temporary program.
constexpr int kJobFileSlots = 11;
constexpr int kTempProgramSlot = 10;
constexpr int kLevelArgumentSize = 255;
constexpr int kJobLineSize = 256;
constexpr int kSubFileNameSize = 260;

// Kinds of a level.
constexpr int kLevelUserFile = 0;
constexpr int kLevelTempProgram = 1;
// Generated lines, which go on being read while a deferred command waits.
constexpr int kLevelGenerated = 2;
}  // namespace motion

extern FILE* g_JobFiles[motion::kJobFileSlots];
extern int g_JobLevel;
extern int g_LevelKind[motion::kJobLevelCount];
// The argument text of each level's call: the letter variables of expressions.
extern char g_LevelArguments[motion::kJobLevelCount][motion::kLevelArgumentSize];

// The line being executed, the copy the word executor consumes, and the text shown for a
// line that cutter compensation produced.
extern char g_LineBuffer[motion::kJobLineSize];
extern char g_WorkLine[motion::kJobLineSize];
extern char g_DisplayLineText[motion::kJobLineSize];
// The file a sub-program call leaves for PushSubFile; emptied at the start of every line.
extern char g_SubFileName[motion::kSubFileNameSize];

extern int g_LineCounter;
extern int g_LineDisplayOff;

// Per level: its lines count toward g_LineCounter; line display is off while it runs;
// its file name without folder; whether its stream is a private copy of the temporary
// program (closed when the level ends, unlike the temporary program's own stream).
extern int g_LevelCounted[motion::kJobLevelCount];
extern int g_LevelDisplayOff[motion::kJobLevelCount];
extern char g_LevelFileName[motion::kJobLevelCount][motion::kLevelArgumentSize];
extern int g_LevelOwnsCopy[motion::kJobLevelCount];
// The offsets each level found on entry, and whether L92 keeps those set inside it.
extern float g_LevelLocalOffset[motion::kJobLevelCount][8];
extern float g_LevelScaleFactor[motion::kJobLevelCount][8];
extern float g_LevelScaleCentre[motion::kJobLevelCount][8];
extern int g_LevelKeepOffsets[motion::kJobLevelCount];
// The first level whose lines are not counted (0 none).
extern int g_FirstUncountedLevel;

// Enters a new nesting level with the file g_SubFileName names (as given when it holds a
// folder, else in the program folder, else in the work folder), or with a private copy
// of the temporary program, so a program generated inside the level cannot change what
// an outer level still reads. Error 17 past the last level, error 1 for a file found
// nowhere, error 35 when the copy cannot be made; the level stays as it was on error.
void PushSubFile(int counted, int fromTempProgram, int displayOff, int generated);
// Leaves the current level, restoring the offsets it found.
void PopSubFile();
// Closes every level's stream (never the temporary program's own) and returns to level 0.
void CloseJobStreams();
void SaveLevelOffsets();
void RestoreLevelOffsets();
// g_LineError = 1 with `name` as its text.
void SetFileNotFoundError(const char* name);

// Writes g_LineBuffer as a line record with the line counter, unless line display is
// off; with `showEmpty` an empty line still gets its text (one blank).
void ShowCurrentLine(int showEmpty);
// The same for another text (a line that cutter compensation produced).
void ShowLineText(const char* text, int showEmpty);

void ResetJobLevels();
