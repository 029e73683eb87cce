// The modal commands: units, distance and feed modes, curve and corner settings and the
// work modes.
#include "commands/modal_commands.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "data/settings/settings_gcode.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/units.h"
#include "commands/axis_arguments.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "motion/display/display_writers.h"
#include "motion/feed_rate.h"
#include "motion/linear_planner.h"
#include "motion/move_segment.h"
#include "motion/planner_mode.h"
#include "motion/state.h"
#include "motion/work_modes.h"

namespace {

using interp::kUnsetValue;

// SetUnits' code of the unit before the current one.
constexpr int kPreviousUnit = -1;

// G20 to G23 wait for the machine: the unit change and the rest of the line run once
// everything queued before it has run. When it acts (its re-run, a preview, a run without
// a machine) it acts at once, in its parse stage, so the rest of its line ("G21 G0 X1",
// the opening line of many CAM programs) runs in the new unit and may take the execute
// stage. A command before it on the line that took the execute stage still makes the
// line error 9.
void UnitCommand(char* text, const char* deferredPrefix, int unit) {
    RequestExecuteStage();
    if (text == nullptr) return;
    const bool rerun = TakeDeferredMark(text, 0);
    if (!rerun && g_PreviewMode.load() == 0 && MustDeferCommand()) {
        DeferCommand(deferredPrefix, text);
        return;
    }
    if (g_PendingCommand != nullptr) return;
    CancelExecuteStage();
    if (!IsCommandDeferred() && g_UnitConvMode != 0) SetUnits(unit);
}

// Selecting a work mode may move the machine, so it acts once the line is read.
void WorkModeCommand(char* text, int mode) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseAxisArguments(text, "", interp::kAxisArgumentSlots);
        return;
    }
    const CommandValues& v = g_CommandValues;
    SelectWorkMode(mode, v[0], v[1], v[2], v[3]);
}

void SetDistanceMode(char mode) {
    CancelExecuteStage();
    g_DistanceMode = mode;
    WriteDisplayIndicator(mode);
}

void SetInverseTime(int on) {
    CancelExecuteStage();
    g_InverseTimeMode = on;
    WriteDisplayInverseTime(on);
}

}  // namespace

void CmdG20(char* text) { UnitCommand(text, "g20$", app::kUnitInch); }
void CmdG21(char* text) { UnitCommand(text, "g21$", app::kUnitCentimetre); }
void CmdG22(char* text) { UnitCommand(text, "g22$", app::kUnitMillimetre); }
void CmdG23(char* text) { UnitCommand(text, "g23$", kPreviousUnit); }

void CmdG90(char*) { SetDistanceMode(app::kDistanceAbsolute); }
void CmdG91(char*) { SetDistanceMode(app::kDistanceIncremental); }
void CmdG93(char*) { SetInverseTime(1); }
void CmdG94(char*) { SetInverseTime(0); }

void CmdG95(char* text) {
    if (!ParseOrExecute(text, "FV")) {
        if (g_LineError == 0 && g_RotaryFeed.on == 0 && !Given(g_CommandValues[0])) {
            g_LineError = interp::kErrorParameterNotSpecified;
        }
        return;
    }
    const float feed = g_CommandValues[0];
    const float axis = Given(g_CommandValues[1]) ? g_CommandValues[1] : 2.0f;
    if (g_RotaryFeed.on != 0 && !Given(feed)) {
        g_RotaryFeed.on = 0;
        return;
    }
    // The radius is read from that axis slot's coordinate: a slot outside the axes is refused.
    if (!(axis >= 0.0f && axis < static_cast<float>(app::kMaxAxes))) {
        g_LineError = interp::kErrorSyntax;
        return;
    }
    g_RotaryFeed.feed = feed;
    g_RotaryFeed.radiusSlot = static_cast<int>(axis);
    g_RotaryFeed.on = 1;
}

void CmdG08(char* text) {
    if (!ParseOrExecute(text, "ELNT")) return;
    const CommandValues& v = g_CommandValues;
    if (Given(v[0])) g_LookAheadEnabled = IntValue(v[0]);
    if (Given(v[1])) g_LookAheadMaxLength = v[1];
    if (Given(v[2])) g_LookAheadMinCount = IntValue(v[2]);
    if (Given(v[3])) g_LookAheadDeviation = v[3];
}

void CmdG54(char* text) { WorkModeCommand(text, 0); }
void CmdG55(char* text) { WorkModeCommand(text, 1); }
void CmdG56(char* text) { WorkModeCommand(text, 2); }
void CmdG57(char* text) { WorkModeCommand(text, 3); }
void CmdG58(char* text) { WorkModeCommand(text, 4); }
void CmdG59(char* text) { WorkModeCommand(text, 5); }
void CmdG60(char* text) { WorkModeCommand(text, 6); }
