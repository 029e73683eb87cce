// L400, L401 and L402.
//
// The names are files of the program folder, opened by their path: the current folder
// is never changed, and a name that would leave the folder is refused with error 35.
#include "machine/position_file_commands.h"

#include <algorithm>
#include <cstdio>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/motion_steps.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "machine/program_folder_files.h"
#include "motion/move_target.h"
#include "motion/feed_rate.h"

// Writes the machine's position to files of the program folder and drives back to the job's start.
// L400 does its work while the line is parsed and cancels the execute stage; L401 and L402 act in
// the execute stage. This buffer carries L402's file name between its two stages, since the
// execute call has no text.
char g_PositionFileName[machine::kPositionFileNameSize];

namespace {

// Clamped because the count indexes the fixed axis arrays; a negative count gives no axes.
int AxisSlots() { return std::clamp(GetAxisCount(), 0, app::kMaxAxes); }

// The first text argument into `name` (cut to its size); error 23 when there is none.
template <std::size_t N>
bool TakeFileName(char* text, char (&name)[N]) {
    char** slots = ParseArguments(text, "1");
    if (slots == nullptr) return false;
    if (slots[0] == nullptr || slots[0][0] == '\0') {
        g_LineError = interp::kErrorParameterNotSpecified;
        return false;
    }
    std::snprintf(name, N, "%s", slots[0]);
    return true;
}

void WriteOrFail(const char* name, const std::string& text) {
    if (!WriteProgramFolderFile(name, text)) g_LineError = interp::kErrorCouldNotOpenFile;
}

// One rapid, absolute, in machine coordinates, of the picked axes that have an end.
void RapidInMachineCoordinates(const float* ends, AxisPick pick) {
    // The stored rapid rate and the move kind are set again for each of the three moves of L401,
    // before the move is planned.
    RestoreStoredRates(motion::kFeedRapid);
    g_MoveKind = interp::kMoveKindMachine;
    MoveAxes(ends, pick, -1, 0, 0);
}

}  // namespace

std::string ReturnProgramText() {
    std::string text = "L92\nG92.1 ";
    for (int axis = 0; axis < AxisSlots(); ++axis) {
        // Only the vertical axes are written relative to their work offset. With X at 12.5 and a
        // vertical Z at -3 with work offset 2, the lines are "G92.1 X12.500000 Z-5.000000", "G53
        // Z0" and "G0 X0".
        const float offset = IsVerticalAxis(axis) ? g_WorkOffset[axis] : 0.0f;
        AppendFormatted(text, "%c%f ", g_AxisLetters[axis], g_AxisPosition[axis] - offset);
    }
    // The vertical axes get their own line before the others, so that they are at 0 before the
    // level axes travel.
    text += "\nG53 ";
    for (int axis = 0; axis < AxisSlots(); ++axis) {
        if (IsVerticalAxis(axis)) AppendFormatted(text, "%c0 ", g_AxisLetters[axis]);
    }
    text += "\nG0 ";
    for (int axis = 0; axis < AxisSlots(); ++axis) {
        if (!IsVerticalAxis(axis)) AppendFormatted(text, "%c0 ", g_AxisLetters[axis]);
    }
    text += "\n";
    return text;
}

void CmdL400(char* text) {
    // The file is complete after the parse stage, so it holds the position known at that moment.
    CancelExecuteStage();
    if (text == nullptr) return;
    char name[machine::kPositionFileNameSize];
    if (TakeFileName(text, name)) WriteOrFail(name, ReturnProgramText());
}

void CmdL401(char* text) {
    RequestExecuteStage();
    if (text != nullptr) return;
    float lift[app::kMaxAxes];
    // Unset entries mean "do not move". Only axes with a stored start get the 0, so an axis
    // without one is not lifted either.
    std::fill(std::begin(lift), std::end(lift), interp::kUnsetValue);
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        if (Given(g_JobStartPosition[axis])) lift[axis] = 0.0f;
    }
    // The order matters: lift first, then travel level, then lower at the start point. Lowering
    // earlier would drag the vertical axes across the work.
    RapidInMachineCoordinates(lift, IsVerticalAxis);
    RapidInMachineCoordinates(g_JobStartPosition, LevelAxes);
    RapidInMachineCoordinates(g_JobStartPosition, IsVerticalAxis);
}

void CmdL402(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (ParseStageDue(text, "l402$")) TakeFileName(text, g_PositionFileName);
        return;
    }
    // A deferred call leaves before the positions are read, so the file never gets those of a
    // machine still waiting to stop. A preview writes nothing.
    if (IsCommandDeferred() || g_PreviewMode.load() != 0) return;
    std::string lines = "[Positions File]\n";
    for (int axis = 0; axis < AxisSlots(); ++axis) {
        // Plain axis positions, with no work or local offset taken off.
        AppendFormatted(lines, "%c%f\n", g_AxisLetters[axis], g_AxisPosition[axis]);
    }
    WriteOrFail(g_PositionFileName, lines);
}

void ResetPositionFileCommands() { g_PositionFileName[0] = '\0'; }
