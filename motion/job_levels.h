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

// Enters a new nesting level with the file g_SubFileName names, or with the temporary
// program. Not built yet: the line ends with "Error - Command Not Implemented".
void PushSubFile(int counted, int fromTempProgram, int displayOff, int generated);

// Writes g_LineBuffer as a line record with the line counter, unless line display is
// off; with `showEmpty` an empty line still gets its text (one blank).
void ShowCurrentLine(int showEmpty);
// The same for another text (a line that cutter compensation produced).
void ShowLineText(const char* text, int showEmpty);

void ResetJobLevels();
