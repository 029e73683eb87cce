// L600 to L606: the axis maps' switches and the recording of an axis table.
//
// Outside a Simulate or View pass the switches act on the maps and a move follows, so the
// card sheds (or takes up) the corrections at once; in a pass only the preview switches
// change and nothing moves. The recording commands change nothing in a pass: a pass must
// leave the tables and their files as it found them.
#include <cctype>
#include <cstring>

#include "data/settings/settings.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "files/user_data/positions.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/axis_arguments.h"
#include "commands/motion_steps.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "machine/map_commands.h"
#include "machine/map_moves.h"
#include "motion/compensation_maps.h"
#include "motion/display/display_writers.h"
#include "motion/maps/map_switches.h"

namespace {

// The step that a parsed L603 or L604 asks for; it is chosen in the parse stage and turned into a
// table point only when the command executes.
enum class Step { Next, Previous, First, Last };

// The axis count capped at kMaxAxes, so that loops over the axes stay inside the bound HasTable
// also checks.
int Axes() { return GetAxisCount() < app::kMaxAxes ? GetAxisCount() : app::kMaxAxes; }

// An axis has a table only when the maps as a whole and this axis are both configured; an index
// out of range counts as having none.
bool HasTable(int axis) {
    return axis >= 0 && axis < app::kMaxAxes && g_AxisMap.configured != 0 && g_AxisMap.axisConfigured[axis] != 0;
}

bool AnyTable() {
    for (int axis = 0; axis < Axes(); ++axis) {
        if (HasTable(axis)) return true;
    }
    return false;
}

// The axis of an axis letter, or -1.
int AxisOfLetter(char c) {
    // The end of the text is ruled out first, and so is every character that is not a letter, so a
    // blank padding the axis letters can never match.
    if (c == '\0' || std::isalpha(static_cast<unsigned char>(c)) == 0) return -1;
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int axis = 0; axis < Axes(); ++axis) {
        if (std::toupper(static_cast<unsigned char>(g_AxisLetters[axis])) == upper) return axis;
    }
    return -1;
}

// Parse stage of L600 and L601: the named axes, each of which must have a table.
void ParseSwitch(char* text, const char* prefix) {
    if (!AnyTable()) {
        g_LineError = machine::kErrorAxisMappingOff;
        return;
    }
    if (!ParseStageDue(text, prefix)) return;
    if (!ParseAxisArguments(text, "", interp::kAxisArgumentSlots)) return;
    // Runs over every argument slot, not just Axes(), so a value given for an axis without a table
    // is refused and not silently passed over.
    for (int axis = 0; axis < interp::kAxisArgumentSlots; ++axis) {
        if (Given(g_CommandValues[axis]) && !HasTable(axis)) {
            g_LineError = machine::kErrorAxisNotMapped;
            return;
        }
    }
}

// Runs twice for one command: with text it only checks and stores the axis values, with null it
// acts on them. Naming no axis means every axis that has a table.
void SwitchAxisMaps(char* text, const char* prefix, int on) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseSwitch(text, prefix);
        return;
    }
    if (IsCommandDeferred()) return;
    const bool named = AnyAxisValue();
    const bool preview = g_PreviewMode.load() != 0;
    for (int axis = 0; axis < Axes(); ++axis) {
        if (!HasTable(axis) || (named && !Given(g_CommandValues[axis]))) continue;
        (preview ? g_PreviewMapSwitches[axis] : g_AxisMap.axisInEffect[axis]) = on;
    }
    if (preview) return;
    // The targets are cleared first so that nothing left from an earlier move travels along. Each
    // mapped axis whose map is now off is then sent to its own current position, including one
    // switched off before and not named here.
    ClearAxisTargets();
    for (int axis = 0; axis < Axes(); ++axis) {
        if (HasTable(axis) && g_AxisMap.axisInEffect[axis] == 0) SetAxisTarget(axis, g_AxisPosition[axis]);
    }
    MapSwitchMove();
}

// The parse checks of the recording commands.
bool RecordingChecks() {
    if (!AnyTable()) {
        g_LineError = machine::kErrorAxisMappingOff;
        return false;
    }
    // A negative recording axis means that no recording is running, so there is no point to record
    // at or step to.
    if (g_AxisMap.RecordingAxis() < 0) {
        g_LineError = machine::kErrorNoAxisMapping;
        return false;
    }
    return true;
}

// Of N, P, S and E the first given in that order; N when none is.
Step ParseStep(char* text) {
    if (ParseArguments(text, "NPSE") == nullptr) return Step::Next;
    StoreArgumentValues(4);
    // Only whether a letter was given counts, not its number. With both E and P on the line the
    // answer is Previous, because slot 1 is looked at before slot 3.
    if (Given(g_CommandValues[0])) return Step::Next;
    if (Given(g_CommandValues[1])) return Step::Previous;
    if (Given(g_CommandValues[2])) return Step::First;
    if (Given(g_CommandValues[3])) return Step::Last;
    return Step::Next;
}

// Carries the step from the parse stage of L603 or L604 to its execute stage.
Step g_PendingStep = Step::Next;

// Rapid move of the recorded axis alone, as the targets of the others are cleared. Does nothing
// when no recording runs or the table returned kNoPoint.
void MoveRecordedAxisTo(float point) {
    const int axis = g_AxisMap.RecordingAxis();
    if (axis < 0 || point == CAxisMap::kNoPoint) return;
    ClearAxisTargets();
    SetAxisTarget(axis, point);
    MachineRapidMove();
}

void StepAndMove(Step step) {
    float point = CAxisMap::kNoPoint;
    switch (step) {
        case Step::Next: point = g_AxisMap.NextPoint(); break;
        case Step::Previous: point = g_AxisMap.PreviousPoint(); break;
        case Step::First: point = g_AxisMap.FirstPoint(); break;
        case Step::Last: point = g_AxisMap.LastPoint(); break;
    }
    MoveRecordedAxisTo(point);
}

// Records at the present position with both offsets, then saves the table at once, so the saved
// table keeps up with each recorded point.
void RecordHere() {
    g_AxisMap.RecordError(g_AxisPosition, g_LocalOffset, g_WorkOffset);
    g_Positions.SaveAxisMap(g_AxisMap.RecordingAxis());
}

void StepCommand(char* text, bool record) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (RecordingChecks()) g_PendingStep = ParseStep(text);
        return;
    }
    if (g_PreviewMode.load() != 0) return;
    // Recording must come before the step: RecordHere reads the current position, and the step
    // sends the axis on to another point.
    if (record) RecordHere();
    StepAndMove(g_PendingStep);
}

// What L602's two letters ask for.
struct RecordingRequest {
    bool start;
    int axis;
    int measured;
    int move;
};
// Filled by L602's parse stage and read by its execute stage. In its cleared form start is false,
// which ends a recording.
RecordingRequest g_Request{};

void ParseRecording(char* text) {
    // Cleared before any check, so a refused line cannot leave an earlier request to start
    // standing.
    g_Request = {};
    if (!AnyTable()) {
        g_LineError = machine::kErrorAxisMappingOff;
        return;
    }
    while (*text == ' ' || *text == '\t') ++text;
    const int first = AxisOfLetter(text[0]);
    // The two letters must stand side by side. With axes X and Y, "XY" names both, while in "X Y"
    // the second character is a blank and the line is refused as incomplete.
    const int second = text[0] == '\0' ? -1 : AxisOfLetter(text[1]);
    char* rest = text + (text[0] == '\0' ? 0 : (text[1] == '\0' ? 1 : 2));
    // The move to the first point is made unless M0 is given.
    g_Request.move = 1;
    char letters[app::kAxisLettersSize + 2] = "M";
    std::strncat(letters, g_AxisLetters, static_cast<std::size_t>(Axes()));
    if (ParseArguments(rest, letters) == nullptr) return;
    StoreArgumentValues(1);
    if (Given(g_CommandValues[0])) g_Request.move = static_cast<int>(g_CommandValues[0]);
    text[0] = '\0';
    // No axis letter at all is the form that ends a recording; start stays false.
    if (first < 0 && second < 0) return;
    if (first < 0 || second < 0) {
        g_LineError = interp::kErrorParameterNotSpecified;
        return;
    }
    if (!HasTable(first) || !HasTable(second)) {
        g_LineError = machine::kErrorAxisNotMapped;
        return;
    }
    // Only one recording can run at a time; the running one has to be ended before another starts.
    if (g_AxisMap.RecordingAxis() >= 0) {
        g_LineError = machine::kErrorAxisMappingRunning;
        return;
    }
    g_Request = {true, first, second, g_Request.move};
}

void StartRecording() {
    const int axis = g_Request.axis;
    const int measured = g_Request.measured;
    g_LocalOffset[axis] = 0.0f;
    // Makes the measured axis's position less both offsets 0 here: at position 12 with work offset
    // 10 the local offset becomes 2. When the axis measures itself, its local offset stays at the
    // 0 just set.
    if (measured != axis) g_LocalOffset[measured] = g_AxisPosition[measured] - g_WorkOffset[measured];
    WriteDisplayLocalOffsets();
    g_AxisMap.BeginRecording(axis, measured);
    if (g_Request.move != 0) MoveRecordedAxisTo(g_AxisMap.FirstPoint());
}

// Ending without a running recording does nothing. The table is saved while its recording is still
// open.
void EndRecording() {
    const int axis = g_AxisMap.RecordingAxis();
    if (axis < 0) return;
    g_Positions.SaveAxisMap(axis);
    g_AxisMap.EndRecording();
}

}  // namespace

void CmdL600(char* text) { SwitchAxisMaps(text, "l600$", 0); }
void CmdL601(char* text) { SwitchAxisMaps(text, "l601$", 1); }

void CmdL602(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseRecording(text);
        return;
    }
    if (g_PreviewMode.load() != 0) return;
    if (g_Request.start) {
        StartRecording();
    } else {
        EndRecording();
    }
}

// L603 records the present point and then steps; L604 steps without recording.
void CmdL603(char* text) { StepCommand(text, true); }
void CmdL604(char* text) { StepCommand(text, false); }

// Records the present point without moving on; its parse stage only checks that a recording is
// running.
void CmdL605(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        RecordingChecks();
        return;
    }
    if (g_PreviewMode.load() == 0) RecordHere();
}

void CmdL606(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (!RecordingChecks() || ParseArguments(text, "NV") == nullptr) return;
        StoreArgumentValues(2);
        // N and V are both needed, since the execute stage reads the two slots without checking
        // them again.
        if (!Given(g_CommandValues[0]) || !Given(g_CommandValues[1])) g_LineError = interp::kErrorParameterNotSpecified;
        return;
    }
    if (g_PreviewMode.load() != 0) return;
    // The cell number loses its fraction, so N3.9 addresses cell 3. The table is saved straight
    // after the change.
    g_AxisMap.SetCellValue(static_cast<int>(g_CommandValues[0]), g_CommandValues[1]);
    g_Positions.SaveAxisMap(g_AxisMap.RecordingAxis());
}
