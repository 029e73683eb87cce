// Step and repeat: L10 arms a grid of copies of the section of a job file that follows it;
// each end of the section moves to the next copy in serpentine order and the file is read
// again from the line after the L10.
//
// Job thread only (the L10 handler and the job runner).
#pragma once

#include "data/settings/settings.h"

namespace machine {
constexpr int kErrorL10InSubprogram = 18;
constexpr int kErrorInvalidL10 = 29;

// StepAndRepeat's kinds of call.
constexpr int kRepeatReset = 0;
constexpr int kRepeatArm = 1;
constexpr int kRepeatSectionEnd = 2;

// StepRepeatState::state.
constexpr int kRepeatIdle = 0;
constexpr int kRepeatRunning = 1;
constexpr int kRepeatFinishing = 2;
}  // namespace machine

struct StepRepeatState {
    int state;
    // The job level of the last arming L10; -1 before the first.
    int startLevel;
    // That level's file position just after the L10 line.
    long long filePos;
    char savedLine[256];
    int savedWorkMode;
    float savedPos[app::kMaxAxes];
    float savedLocal[app::kMaxAxes];
    // The start point of the current copy (first two axes, machine coordinates).
    float baseX;
    float baseY;
    int rows;
    int columns;
    int row;
    int column;
    // +1 while walking along a row toward higher columns, -1 back.
    int direction;
    float spacingX;
    float spacingY;
    int returnAtEnd;
    int liftVertical;
    // The words of the L10 being armed, in letter order (unset where not given).
    float armValues[6];
};
extern StepRepeatState g_StepRepeat;

// kRepeatReset at a job start; kRepeatArm for an L10 with its words in g_StepRepeat.armValues;
// kRepeatSectionEnd for an end marker or the end of a file's stream. Returns the new
// state: not 0 means the current level's file was set back to the section's start and
// the runner reads on from there. Errors 18 and 29 stop the repetition.
int StepAndRepeat(int type);

// L10: the spacing along the first two axes, R rows, C columns, E return at the end, V
// raise the vertical axes before each move to the next copy; T is read and ignored.
void CmdL10(char* text);

void ResetStepAndRepeat();
