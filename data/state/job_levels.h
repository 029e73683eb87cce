// The job runner's nesting levels and line buffers: the open files of the levels and the
// temporary program, each level's kind and call arguments, and the line being executed.
//
// Job thread only (start-up and shut-down open and close the temporary program while no
// job runs). The expression evaluator reads the call arguments, the planner the line
// counter. ResetJobLevels puts everything back to its start-up value; it does not close
// streams, whose owners close them.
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
// The feeds of the first two axes (units per minute) when a temporary-program level was
// entered: a job that ends inside it gets them back.
extern float g_LevelSavedFeed[motion::kJobLevelCount][2];
// The first level whose lines are not counted (0 none).
extern int g_FirstUncountedLevel;

void ResetJobLevels();
