// The job runner's nesting levels and line buffers.
#include "motion/job_levels.h"

#include <cstring>

#include "interp/state.h"
#include "motion/display_writers.h"

// Holds the state shared by the job's nesting levels and the line being executed, and passes line
// texts to the display together with the line counter. ShowCurrentLine goes through ShowLineText,
// so one switch silences both.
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

namespace {

constexpr int kLineRecordKind = 0;

}  // namespace

void PushSubFile(int counted, int fromTempProgram, int displayOff, int generated) {
    g_LineError = interp::kErrorNotImplemented;
}

void ShowLineText(const char* text, int showEmpty) {
    if (g_LineDisplayOff == 0) {
        WriteDisplayLine(text, kLineRecordKind, showEmpty != 0, g_LineCounter);
    }
}

void ShowCurrentLine(int showEmpty) { ShowLineText(g_LineBuffer, showEmpty); }

void ResetJobLevels() {
    // The stream pointers are lost here, so open files must be closed before this call.
    std::memset(g_JobFiles, 0, sizeof g_JobFiles);
    g_JobLevel = 0;
    // Zero is kLevelUserFile, so level 0 counts as a user file again, which
    // CFileRestart::AtRestartPoint relies on.
    std::memset(g_LevelKind, 0, sizeof g_LevelKind);
    std::memset(g_LevelArguments, 0, sizeof g_LevelArguments);
    std::memset(g_LineBuffer, 0, sizeof g_LineBuffer);
    std::memset(g_WorkLine, 0, sizeof g_WorkLine);
    std::memset(g_DisplayLineText, 0, sizeof g_DisplayLineText);
    std::memset(g_SubFileName, 0, sizeof g_SubFileName);
    g_LineCounter = 0;
    g_LineDisplayOff = 0;
}
