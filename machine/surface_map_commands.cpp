// L610 to L616 and L620, L621: the surface and grid maps' switches, and the surface
// map's heights stored point by point.
//
// All of them wait for the machine ("$"). In a Simulate or View pass the switches flip
// their preview switches, and nothing moves or is stored.
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "files/user_data/positions.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/motion_steps.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "machine/map_commands.h"
#include "machine/map_moves.h"
#include "motion/compensation_maps.h"
#include "motion/maps/map_switches.h"

namespace {

// Switches the surface and grid maps and fills the surface map from measured or given heights. A
// handler is called with text to check and parse, then with null to act; AreaCommandDue tells the
// two apart for the handlers. L612, L613 and L614 share the current point in g_SurfaceMap: go to
// the first point, store its height, go to the next. Stored heights are saved through g_Positions.
bool Preview() { return g_PreviewMode.load() != 0; }

// The parse stage of a surface or grid command; true when the execute stage may act.
bool AreaCommandDue(char* text, const char* prefix, const MapArea& area, int error, const char* letters = nullptr) {
    RequestExecuteStage();
    // Null text is the execute stage, held back while the command is deferred. Whether the map is
    // configured is checked only in the parse stage below.
    if (text == nullptr) return !IsCommandDeferred();
    if (area.configured == 0) {
        g_LineError = error;
        return false;
    }
    // A command without letters has nothing more to parse; the others leave their values in
    // g_CommandValues for the execute stage.
    if (!ParseStageDue(text, prefix) || letters == nullptr) return false;
    if (ParseArguments(text, letters) != nullptr) StoreArgumentValues(3);
    return false;
}

bool SurfaceDue(char* text, const char* prefix, const char* letters = nullptr) {
    return AreaCommandDue(text, prefix, g_SurfaceMap.area, machine::kErrorSurfaceMappingOff, letters);
}

bool GridDue(char* text, const char* prefix) {
    return AreaCommandDue(text, prefix, g_GridMap.area, machine::kErrorGridMappingOff);
}

// The two plane axes to the current grid point, work offsets applied.
void MoveToGridPoint() {
    const MapArea& area = g_SurfaceMap.area;
    ClearAxisTargets();
    // With x at 10, m at 25 and point 2 the target is 10 + 25 * 2 = 60.
    SetAxisTarget(area.axisA, area.x + area.m * static_cast<float>(g_SurfaceMap.currentA));
    SetAxisTarget(area.axisB, area.y + area.m * static_cast<float>(g_SurfaceMap.currentB));
    MachineRapidMove(true);
}

// Must pass before an axis number from the map's settings indexes the per-axis arrays.
bool ValidAxis(int axis) { return axis >= 0 && axis < app::kMaxAxes; }

}  // namespace

void CmdL610(char* text) {
    if (!SurfaceDue(text, "l610$")) return;
    if (Preview()) {
        g_PreviewMapSwitches[motion::kPreviewSurfaceSwitch] = 0;
        return;
    }
    g_SurfaceMap.area.inEffect = 0;
    ClearAxisTargets();
    const int c = g_SurfaceMap.area.axisC;
    // The axis gets its present position as target, so it is named in the move without being sent
    // elsewhere.
    if (ValidAxis(c)) SetAxisTarget(c, g_AxisPosition[c]);
    MapSwitchMove();
}

void CmdL611(char* text) {
    if (!SurfaceDue(text, "l611$")) return;
    (Preview() ? g_PreviewMapSwitches[motion::kPreviewSurfaceSwitch] : g_SurfaceMap.area.inEffect) = 1;
}

// A preview pass returns before the current point is touched, so it cannot upset a measurement
// under way.
void CmdL612(char* text) {
    if (!SurfaceDue(text, "l612$") || Preview()) return;
    g_SurfaceMap.currentA = 0;
    g_SurfaceMap.currentB = 0;
    MoveToGridPoint();
}

void CmdL613(char* text) {
    if (!SurfaceDue(text, "l613$") || Preview()) return;
    const int c = g_SurfaceMap.area.axisC;
    if (!ValidAxis(c)) return;
    // The height is kept without offsets: position -12, local offset 3 and work offset -20 store
    // 5.
    g_SurfaceMap.SetCell(g_SurfaceMap.currentA, g_SurfaceMap.currentB,
                         g_AxisPosition[c] - g_LocalOffset[c] - g_WorkOffset[c]);
    g_Positions.SaveSurfaceMap();
}

void CmdL614(char* text) {
    if (!SurfaceDue(text, "l614$") || Preview()) return;
    const MapArea& area = g_SurfaceMap.area;
    int& column = g_SurfaceMap.currentA;
    int& row = g_SurfaceMap.currentB;
    // Points run from 0 to the count inclusive, each row in the same direction. Counts of 2 and 1
    // give (0,0), (1,0), (2,0), (0,1), (1,1), (2,1), and then the walk starts again at (0,0).
    if (column >= area.countA && row >= area.countB) {
        column = 0;
        row = 0;
    } else if (column < area.countA) {
        ++column;
    } else {
        column = 0;
        ++row;
    }
    MoveToGridPoint();
}

// Parses its own text instead of leaving it to SurfaceDue, because all three words are required
// and a missing one must raise an error. SurfaceDue then serves only the execute stage.
void CmdL615(char* text) {
    if (text != nullptr) {
        RequestExecuteStage();
        if (g_SurfaceMap.area.configured == 0) {
            g_LineError = machine::kErrorSurfaceMappingOff;
            return;
        }
        if (!ParseStageDue(text, "l615$") || ParseArguments(text, "XYA") == nullptr) return;
        StoreArgumentValues(3);
        if (!Given(g_CommandValues[0]) || !Given(g_CommandValues[1]) || !Given(g_CommandValues[2])) {
            g_LineError = interp::kErrorParameterNotSpecified;
        }
        return;
    }
    if (!SurfaceDue(text, "l615$") || Preview()) return;
    // The point numbers are truncated, so X2.7 means point 2.
    g_SurfaceMap.SetCell(static_cast<int>(g_CommandValues[0]), static_cast<int>(g_CommandValues[1]), g_CommandValues[2]);
    g_Positions.SaveSurfaceMap();
}

// Does nothing while the map is in effect, so the axis and t cannot change under an active map.
void CmdL616(char* text) {
    if (!SurfaceDue(text, "l616$", "ZT") || Preview() || g_SurfaceMap.area.inEffect != 0) return;
    const float z = g_CommandValues[0];
    const float t = g_CommandValues[1];
    if (Given(z)) {
        const int axis = static_cast<int>(z);
        // The first two axes and numbers past the axis count are passed over without an error, and
        // the old axis stays.
        if (axis > 1 && axis < GetAxisCount()) g_SurfaceMap.area.axisC = axis;
    }
    if (Given(t) && t >= 0.0f) g_SurfaceMap.area.t = t;
}

void CmdL620(char* text) {
    if (!GridDue(text, "l620$")) return;
    if (Preview()) {
        g_PreviewMapSwitches[motion::kPreviewGridSwitch] = 0;
        return;
    }
    // Unlike L610, this names no axis: MapSwitchMove is called with all targets cleared.
    g_GridMap.area.inEffect = 0;
    ClearAxisTargets();
    MapSwitchMove();
}

void CmdL621(char* text) {
    if (!GridDue(text, "l621$")) return;
    (Preview() ? g_PreviewMapSwitches[motion::kPreviewGridSwitch] : g_GridMap.area.inEffect) = 1;
}
