// The L82 family: descend until the probe trips, retract until it releases, then take
// the trip position as the command's result.
#include "digitize/touch_probe_commands.h"

#include <string>

#include "data/settings/settings_laser.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/run_state.h"
#include "digitize/probe_moves.h"
#include "digitize/probe_state.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/axis_arguments.h"
#include "interp/state.h"
#include "motion/display/display_writers.h"
#include "data/shared/shared_fields.h"

namespace {

// Runs four touch-off commands through one shared chain of steps. A call with text parses the line
// into a step number and a value; a call without text executes that step and defers the same
// command with the next number. Step 0 descends, step 1 retracts and step 2 either turns the trip
// position into an offset or reference height, or starts again at step 0. Heights and measurements
// pass from step to step, and from one command to the next, through the shared probe state.
enum class Touch { kSurface, kTool, kToolAgain, kReference };

// The number after "#" takes the slot just behind the axis arguments, hence the slot count of one
// more at the parse.
constexpr int kSlotStep = interp::kAxisArgumentSlots;

struct TouchCommand {
    Touch touch;
    const char* code;
    bool takesValue;  // the probe axis letter with a value
};

constexpr TouchCommand kL82{Touch::kSurface, "L82", true};
constexpr TouchCommand kL82_1{Touch::kTool, "L82.1", true};
constexpr TouchCommand kL82_2{Touch::kToolAgain, "L82.2", false};
constexpr TouchCommand kL82_3{Touch::kReference, "L82.3", false};

// What the parse stage leaves for the execute stage.
struct TouchLine {
    int step;
    float value;
};
TouchLine g_line{0, 0.0f};

bool CountsAttempts(Touch touch) { return touch != Touch::kSurface; }

// The value is written back into the text because parsing the deferred line overwrites it. After
// its descent L82.3 defers "L82.3 #1".
std::string StepText(const TouchCommand& command, int axis, int step) {
    std::string text = command.code;
    if (command.takesValue) text += " " + AxisValueText(axis, g_line.value);
    return text + " #" + std::to_string(step);
}

// L82.1 gives up with the probe axis back where it started, or lifted.
void MoveBackBeforeRefusing(int axis) {
    if (!ProbingActs()) return;
    // A start height above the present position is a known place to return to; otherwise only a
    // lift relative to the present position is left.
    if (g_ProbeWork.startHeight > g_AxisPosition[axis]) {
        MoveAxis(axis, g_ProbeWork.startHeight, digitize::Place::kAbsolute, digitize::Frame::kMachine, 0, -1.0f);
    } else {
        MoveAxis(axis, g_ProbeLift, digitize::Place::kIncremental, digitize::Frame::kWork, 0, -1.0f);
    }
}

bool ParseTouch(const TouchCommand& command, char* text, int axis) {
    if (g_ScanType == 0) {
        g_LineError = digitize::kErrorProbeNotEnabled;
        return false;
    }
    // The result is a difference from the last measurement, so without one there is nothing to
    // correct.
    if (command.touch == Touch::kToolAgain && g_ProbeWork.lastMeasurement == digitize::kUnset) {
        g_LineError = digitize::kErrorNoMeasurement;
        return false;
    }
    if (CountsAttempts(command.touch) && g_ProbeAttempts >= digitize::kMostDescents) {
        if (command.touch == Touch::kTool) MoveBackBeforeRefusing(axis);
        // An error set by the move back is kept in preference to this one.
        if (g_LineError == 0) g_LineError = digitize::kErrorTooManyDescents;
        return false;
    }
    if (!ParseAxisArguments(text, "#", kSlotStep + 1)) return false;
    const float step = g_CommandValues[kSlotStep];
    // A line without "#" begins the chain at step 0.
    g_line.step = Given(step) ? IntValue(step) : 0;
    g_line.value = command.takesValue && Given(g_CommandValues[axis]) ? g_CommandValues[axis] : 0.0f;
    SaveProbeGuard();
    return true;
}

void Descend(const TouchCommand& command, int axis) {
    ArmProbeGuard();
    // Recorded before the move, since the descent changes the position it is taken from.
    g_ProbeWork.startHeight = g_AxisPosition[axis];
    if (command.touch == Touch::kSurface) {
        DescendToBottomOrFence(axis, false, 0.0f);
    } else {
        MoveAxis(axis, -g_ProbeTravel, digitize::Place::kIncremental, digitize::Frame::kMachine,
                 digitize::kDescentFlags, g_ProbeSettings.p);
        ++g_ProbeAttempts;
    }
}

void TakeResult(const TouchCommand& command, int axis) {
    const float trip = g_ProbeWork.tripPosition;
    switch (command.touch) {
        case Touch::kSurface:
            // Makes the touched point read as the given value: a trip at -12, a work offset of -20
            // and a value of 5 give a local offset of 3.
            g_LocalOffset[axis] = trip - g_WorkOffset[axis] - g_line.value;
            break;
        case Touch::kReference:
            g_ProbeWork.referenceHeight = trip;
            break;
        case Touch::kTool:
            // The tool is measured against the L82.3 height: a trip at -30 over a reference of -25
            // gives -5.
            g_LocalOffset[axis] = trip - g_ProbeWork.referenceHeight;
            g_ProbeWork.lastMeasurement = trip;
            // -1 means no saved state; setting it afterwards makes the restore happen once per
            // save.
            if (g_SavedProbeArmed != -1) {
                Store(g_SharedMemory, shm::ProbeArmed, static_cast<std::uint8_t>(g_SavedProbeArmed));
                g_SavedProbeArmed = -1;
            }
            break;
        case Touch::kToolAgain:
            // Only the change since the last measurement is added: from -30 to -28 an offset of -5
            // becomes -3. The old measurement must be used before the next line replaces it.
            g_LocalOffset[axis] += trip - g_ProbeWork.lastMeasurement;
            g_ProbeWork.lastMeasurement = trip;
            break;
    }
    // A result ends the series, so the next command has its full number of descents again.
    if (CountsAttempts(command.touch)) g_ProbeAttempts = 0;
    WriteDisplayLocalOffsets();
}

void Evaluate(const TouchCommand& command, int axis) {
    // Without a release, the trip is not evaluated; the chain waits and then repeats from the
    // descent.
    if (!ReleaseLatched()) {
        WaitForStuckProbe();
        DeferStep(StepText(command, axis, 0));
        return;
    }
    const bool tripped = TripLatched();
    if (tripped) g_ProbeWork.tripPosition = LatchedTripPosition(axis);
    if (g_ScanType <= 0) return;
    if (tripped) {
        TakeResult(command, axis);
    } else {
        // No trip means another descent. The attempt count limits these repeats for the commands
        // that keep one, which L82 does not.
        DeferStep(StepText(command, axis, 0));
    }
}

void RunTouchStep(const TouchCommand& command, int axis) {
    switch (g_line.step) {
        case 0: Descend(command, axis); break;
        case 1: RetractToStartHeight(axis); break;
        // Returns directly because the evaluation itself decides whether a further step is
        // deferred.
        case 2: Evaluate(command, axis); return;
        default: g_LineError = interp::kErrorSyntax; return;
    }
    // An error in the descent or retract ends the chain here.
    if (g_LineError == 0) DeferStep(StepText(command, axis, g_line.step + 1));
}

void TouchCommandStage(const TouchCommand& command, char* text) {
    RequestExecuteStage();
    const int axis = ProbeAxis();
    if (axis < 0) return;
    if (text != nullptr) {
        ParseTouch(command, text, axis);
        return;
    }
    if (!ProbingActs()) return;
    RunTouchStep(command, axis);
}

}  // namespace

void CmdL82(char* text) { TouchCommandStage(kL82, text); }
void CmdL82_1(char* text) { TouchCommandStage(kL82_1, text); }
void CmdL82_2(char* text) { TouchCommandStage(kL82_2, text); }
void CmdL82_3(char* text) { TouchCommandStage(kL82_3, text); }
