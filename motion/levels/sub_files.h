// Entering and leaving nesting levels: sub-programs, macros' sub-files and the private
// copies of the temporary program.
#pragma once

#include "data/state/job_levels.h"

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
