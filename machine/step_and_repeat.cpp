// Step and repeat over the job runner's levels: the section is never cached, each copy
// reads the file again from the position saved at the arming L10.
//
// The grid moves are rapid moves in the machine's own coordinates less the work offset in
// force, so that the move executor, which adds that offset back, lands on the grid point
// whatever work mode the section left selected.
#include "machine/step_and_repeat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "data/settings/settings_gcode.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "data/state/job_mode.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/motion_steps.h"
#include "interp/motion_codes.h"
#include "interp/state.h"
#include "motion/feed_rate.h"
#include "motion/levels/level_lines.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/work_modes.h"

// Repeats a section of a job file by setting the file back to a saved position and moving the
// start point between passes. CmdL10 parses the words into armValues and StepAndRepeat either arms
// the grid, which saves the line, positions, offsets and file position, or ends a copy. EndCopy
// then steps the grid and goes on to StartNextCopy or, after the last row, to Finish. The progress
// lives in g_StepRepeat between calls, so an end of section means something only after an arming
// L10.
StepRepeatState g_StepRepeat;

namespace {

constexpr int kNoLevel = -1;
constexpr int kLastRestorableWorkMode = 5;
constexpr char kNoAxes[] = "        ";
constexpr float kUnset = interp::kUnsetValue;
// Slots of armValues: the two spacings, then R, C, E, V.
constexpr int kValueSpacingX = 0;
constexpr int kValueSpacingY = 1;
constexpr int kValueRows = 2;
constexpr int kValueColumns = 3;
constexpr int kValueReturn = 4;
constexpr int kValueLift = 5;

StepRepeatState& S() { return g_StepRepeat; }

// Chooses between two ways to place a copy: not 0 moves the local offsets by whole spacings, 0
// moves only the start point and gives the section its saved offsets back.
bool ShiftsOffsets() { return g_ArrayType != 0; }

// Going idle makes later section ends do nothing, and the 0 returned tells the runner that no file
// was set back.
int Fail(int error) {
    g_LineError = error;
    S().state = machine::kRepeatIdle;
    return 0;
}

// The saved work mode selected again (a mode past G59 is taken as G54).
void RestoreWorkMode() {
    if (g_WorkMode == S().savedWorkMode) return;
    const int mode = S().savedWorkMode >= 0 && S().savedWorkMode <= kLastRestorableWorkMode ? S().savedWorkMode : 0;
    SelectWorkMode(mode, kUnset, kUnset, kUnset, kUnset);
}

// Unset targets keep an axis from taking over a value left by an earlier move.
void ClearTargets() {
    std::fill(g_MoveTarget, g_MoveTarget + app::kMaxAxes, kUnset);
    g_MoveKind = interp::kCodeG0;
}

// A rapid move, absolute for this move only, to the targets already set.
void RapidMove(int useMapping, int useLocal, int useWork) {
    SetFeedRate(kNoAxes, -1.0f, motion::kFeedRapid);
    g_DistanceModeOnce = app::kDistanceAbsolute;
    g_MoveKind = interp::kCodeG0;
    ExecuteMove(useMapping, useLocal, useWork);
}

// Targets of the first two axes for a move with the work offset applied that ends at the
// machine point (x, y) plus the local offsets applied with it.
void PlaneTarget(float x, float y) {
    ClearTargets();
    // With x at 100 and a work offset of 30 the target is 70, and the executor's added 30 ends the
    // move at 100.
    g_MoveTarget[0] = x - g_WorkOffset[0];
    g_MoveTarget[1] = y - g_WorkOffset[1];
}

// Takes the vertical axes back to where they stood at the arming L10. The saved values are machine
// positions, so the move runs without mapping or offsets; with no vertical axis there is no move
// at all.
void LiftVerticalAxes() {
    ClearTargets();
    bool any = false;
    for (int axis = 2; axis < app::kMaxAxes; ++axis) {
        if (!IsVerticalAxis(axis)) continue;
        g_MoveTarget[axis] = S().savedPos[axis];
        any = true;
    }
    if (any) RapidMove(0, 0, 0);
}

int Arm() {
    StepRepeatState& s = S();
    // Copies a fixed 256 bytes, so the line buffer must be at least that long; the last byte is
    // then forced to end the text.
    std::memcpy(s.savedLine, g_LineBuffer, sizeof s.savedLine);
    s.savedLine[sizeof s.savedLine - 1] = '\0';
    s.savedWorkMode = g_WorkMode;
    std::copy(std::begin(g_AxisPosition), std::end(g_AxisPosition), s.savedPos);
    std::copy(std::begin(g_LocalOffset), std::end(g_LocalOffset), s.savedLocal);
    s.baseX = s.savedPos[0];
    s.baseY = s.savedPos[1];
    const float* v = s.armValues;
    // Rows and columns not given or below 1 count as 1, so R0 still means one row.
    s.rows = Given(v[kValueRows]) ? std::max(IntValue(v[kValueRows]), 1) : 1;
    s.columns = Given(v[kValueColumns]) ? std::max(IntValue(v[kValueColumns]), 1) : 1;
    s.row = s.column = 1;
    s.direction = 1;
    s.spacingX = Given(v[kValueSpacingX]) ? v[kValueSpacingX] : 0.0f;
    s.spacingY = Given(v[kValueSpacingY]) ? v[kValueSpacingY] : 0.0f;
    // Return and lift are on unless the L10 gives E0 or V0.
    s.returnAtEnd = Given(v[kValueReturn]) ? IntValue(v[kValueReturn]) : 1;
    s.liftVertical = Given(v[kValueLift]) ? IntValue(v[kValueLift]) : 1;
    if (g_JobMode == motion::kJobFile && (s.columns > 1 || s.rows > 1)) {
        s.filePos = ftello(g_JobFiles[g_JobLevel]);
        s.state = machine::kRepeatRunning;
        s.startLevel = g_JobLevel;
    }
    return s.state;
}

// The serpentine step to the next copy; the finishing state once the rows are done.
void StepGrid(float& nextX, float& nextY) {
    StepRepeatState& s = S();
    // With 3 columns and 2 rows, X spacing 50 and Y spacing 40, the copies start at (0,0), (50,0),
    // (100,0), (100,40), (50,40) and (0,40) from the first one. The next step makes row 3 and ends
    // the grid.
    if (s.direction > 0) {
        if (++s.column > s.columns) {
            ++s.row;
            // The count has run one past the end, so it is set back: the new row begins in the
            // column where the last one stopped.
            s.column = s.columns;
            s.direction = -1;
            nextX = s.baseX;
            nextY = s.baseY + s.spacingY;
        } else {
            nextX = s.baseX + s.spacingX;
            nextY = s.baseY;
        }
    } else {
        if (--s.column < 1) {
            ++s.row;
            s.column = 1;
            s.direction = 1;
            nextX = s.baseX;
            nextY = s.baseY + s.spacingY;
        } else {
            nextX = s.baseX - s.spacingX;
            nextY = s.baseY;
        }
    }
    if (s.row > s.rows) {
        s.state = machine::kRepeatFinishing;
        s.baseX = s.savedPos[0];
        s.baseY = s.savedPos[1];
    }
}

void StartNextCopy(float nextX, float nextY) {
    StepRepeatState& s = S();
    ClearTargets();
    // The file is set back before the plane move, so a failed seek ends the repetition without
    // moving to the next start point.
    if (fseeko(g_JobFiles[g_JobLevel], static_cast<off_t>(s.filePos), SEEK_SET) != 0) {
        Fail(interp::kErrorCouldNotOpenFile);
        return;
    }
    std::memcpy(g_LineBuffer, s.savedLine, sizeof s.savedLine);
    s.baseX = nextX;
    s.baseY = nextY;
    if (ShiftsOffsets()) {
        // The target leaves out the saved local offset because the move adds the new one. Saved
        // position 100, saved offset 10, column 3 and spacing 50 give target 90 and offset 110,
        // which ends at 200. The offset must therefore be set before the move, and it is worked
        // out from the saved value, so nothing adds up over the copies.
        PlaneTarget(s.savedPos[0] - s.savedLocal[0], s.savedPos[1] - s.savedLocal[1]);
        g_LocalOffset[0] = s.savedLocal[0] + static_cast<float>(s.column - 1) * s.spacingX;
        g_LocalOffset[1] = s.savedLocal[1] + static_cast<float>(s.row - 1) * s.spacingY;
        RapidMove(1, 1, 1);
    } else {
        PlaneTarget(nextX, nextY);
        RapidMove(1, 1, 1);
        // The local offsets were zero during the move, so it ended on the bare grid point; the
        // section now gets the saved ones back.
        std::copy(std::begin(s.savedLocal), std::end(s.savedLocal), g_LocalOffset);
    }
}

void Finish(const float (&heldLocal)[app::kMaxAxes]) {
    StepRepeatState& s = S();
    // EndCopy put the L10 line back in the buffer; emptying it leaves no L10 there once the
    // repetition is over.
    g_LineBuffer[0] = '\0';
    ClearTargets();
    if (ShiftsOffsets()) {
        std::copy(std::begin(s.savedLocal), std::end(s.savedLocal), g_LocalOffset);
        if (s.returnAtEnd != 0) {
            PlaneTarget(s.savedPos[0], s.savedPos[1]);
            // The saved offsets are already in force again, so this move leaves them out to reach
            // the bare machine position.
            RapidMove(1, 0, 1);
        }
    } else {
        if (s.returnAtEnd != 0) {
            PlaneTarget(s.savedPos[0], s.savedPos[1]);
            RapidMove(1, 1, 1);
        }
        // Gives back the local offsets as the last copy left them, since EndCopy had zeroed them
        // for the moves.
        std::copy(std::begin(heldLocal), std::end(heldLocal), g_LocalOffset);
    }
    s.state = machine::kRepeatIdle;
}

int EndCopy() {
    StepRepeatState& s = S();
    std::memcpy(g_LineBuffer, s.savedLine, sizeof s.savedLine);
    ShowCurrentLine(0);
    RestoreWorkMode();
    // Marks mode 0 as current, so the RestoreWorkMode at the end selects the saved mode again
    // unless that is 0 itself.
    g_WorkMode = 0;
    float heldLocal[app::kMaxAxes];
    std::copy(std::begin(g_LocalOffset), std::end(g_LocalOffset), heldLocal);
    if (!ShiftsOffsets()) std::fill(std::begin(g_LocalOffset), std::end(g_LocalOffset), 0.0f);
    ClearTargets();
    if (s.liftVertical != 0) LiftVerticalAxes();
    float nextX = s.baseX;
    float nextY = s.baseY;
    StepGrid(nextX, nextY);
    // The lift may have failed; then no further move is made, but the work mode is still restored
    // below before the error is passed on.
    if (g_LineError == 0) {
        if (s.state == machine::kRepeatRunning) {
            StartNextCopy(nextX, nextY);
        } else {
            Finish(heldLocal);
        }
    }
    RestoreWorkMode();
    if (g_LineError != 0) return Fail(g_LineError);
    return s.state;
}

}  // namespace

int StepAndRepeat(int type) {
    StepRepeatState& s = S();
    const bool spacingGiven = Given(s.armValues[kValueSpacingX]) || Given(s.armValues[kValueSpacingY]);
    // The end of a file on another job level, such as a subprogram called within the section, does
    // not end the copy.
    if (type == machine::kRepeatSectionEnd && g_JobLevel != s.startLevel) return 0;
    // An L10 without either spacing is the end marker. On a level other than the arming one it is
    // error 18; before the first arming it falls through and does nothing while idle.
    if (type == machine::kRepeatArm && !spacingGiven) {
        if (g_JobLevel != s.startLevel && s.startLevel != kNoLevel) return Fail(machine::kErrorL10InSubprogram);
        type = machine::kRepeatSectionEnd;
    }
    if (type != machine::kRepeatReset && g_JobFiles[g_JobLevel] == nullptr) return Fail(machine::kErrorInvalidL10);
    if (type == machine::kRepeatReset) {
        s.state = machine::kRepeatIdle;
        return 0;
    }
    if (type == machine::kRepeatArm) return Arm();
    if (s.state == machine::kRepeatIdle) return 0;
    return EndCopy();
}

void CmdL10(char* text) {
    // The order of the letters fixes the slots that the kValue constants index, so both must
    // change together. T comes seventh and falls outside the six values copied.
    const char letters[] = {g_AxisLetters[0], g_AxisLetters[1], 'R', 'C', 'E', 'V', 'T', '\0'};
    if (!ParseOrExecute(text, letters)) return;
    std::copy_n(g_CommandValues.begin(), std::size(S().armValues), S().armValues);
    StepAndRepeat(machine::kRepeatArm);
}

void ResetStepAndRepeat() {
    g_StepRepeat = {};
    // Job level 0 can be a real level, so the zero fill alone would not tell that nothing was
    // armed yet.
    g_StepRepeat.startLevel = kNoLevel;
    std::fill(std::begin(g_StepRepeat.armValues), std::end(g_StepRepeat.armValues), kUnset);
}
