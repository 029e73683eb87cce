// The job runner's nesting levels and line buffers.
#include "data/state/job_levels.h"

#include <cstring>


// Holds the job runner's state: arrays indexed by nesting level, and single buffers for the
// current line. Everything starts as zero, and ResetJobLevels writes the same zeros again, so a
// global added here needs a line there too. The file slots outnumber the levels by one, so a level
// index always fits them but a slot index may not fit the level arrays.
FILE* g_JobFiles[motion::kJobFileSlots] = {};
int g_JobLevel = 0;
int g_LevelKind[motion::kJobLevelCount] = {};
char g_LevelArguments[motion::kJobLevelCount][motion::kLevelArgumentSize] = {};
char g_LineBuffer[motion::kJobLineSize] = {};
char g_WorkLine[motion::kJobLineSize] = {};
char g_DisplayLineText[motion::kJobLineSize] = {};
char g_SubFileName[motion::kSubFileNameSize] = {};
int g_LineCounter = 0;
int g_LineDisplayOff = 0;
int g_LevelCounted[motion::kJobLevelCount] = {};
int g_LevelDisplayOff[motion::kJobLevelCount] = {};
char g_LevelFileName[motion::kJobLevelCount][motion::kLevelArgumentSize] = {};
int g_LevelOwnsCopy[motion::kJobLevelCount] = {};
float g_LevelLocalOffset[motion::kJobLevelCount][8] = {};
float g_LevelScaleFactor[motion::kJobLevelCount][8] = {};
float g_LevelScaleCentre[motion::kJobLevelCount][8] = {};
int g_LevelKeepOffsets[motion::kJobLevelCount] = {};
float g_LevelSavedFeed[motion::kJobLevelCount][2] = {};
int g_FirstUncountedLevel = 0;

void ResetJobLevels() {
    // Only the pointers are dropped: a stream still open at this point could no longer be closed
    // through its slot, so owners must close theirs first.
    std::memset(g_JobFiles, 0, sizeof g_JobFiles);
    g_JobLevel = 0;
    std::memset(g_LevelKind, 0, sizeof g_LevelKind);
    // sizeof covers the whole two-dimensional array, here 10 * 255 = 2550 bytes, because the name
    // is a true array and not a pointer.
    std::memset(g_LevelArguments, 0, sizeof g_LevelArguments);
    std::memset(g_LineBuffer, 0, sizeof g_LineBuffer);
    std::memset(g_WorkLine, 0, sizeof g_WorkLine);
    std::memset(g_DisplayLineText, 0, sizeof g_DisplayLineText);
    std::memset(g_SubFileName, 0, sizeof g_SubFileName);
    g_LineCounter = 0;
    g_LineDisplayOff = 0;
    std::memset(g_LevelCounted, 0, sizeof g_LevelCounted);
    std::memset(g_LevelDisplayOff, 0, sizeof g_LevelDisplayOff);
    std::memset(g_LevelFileName, 0, sizeof g_LevelFileName);
    std::memset(g_LevelOwnsCopy, 0, sizeof g_LevelOwnsCopy);
    std::memset(g_LevelLocalOffset, 0, sizeof g_LevelLocalOffset);
    // The factors go to 0, their start-up value, and not to a neutral scale of 1.
    std::memset(g_LevelScaleFactor, 0, sizeof g_LevelScaleFactor);
    std::memset(g_LevelScaleCentre, 0, sizeof g_LevelScaleCentre);
    std::memset(g_LevelKeepOffsets, 0, sizeof g_LevelKeepOffsets);
    std::memset(g_LevelSavedFeed, 0, sizeof g_LevelSavedFeed);
    g_FirstUncountedLevel = 0;
}
