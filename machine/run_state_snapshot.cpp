// The run-state snapshot around a pass that plans without moving.
#include "machine/run_state_snapshot.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "data/settings/current_tools.h"
#include "data/settings/settings.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/units.h"
#include "data/state/axis_positions.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "interp/state.h"
#include "machine/input_wait_commands.h"
#include "motion/compensation_maps.h"
#include "motion/feed_rate.h"
#include "motion/levels/level_lines.h"
#include "motion/maps/map_switches.h"
#include "motion/move_target.h"
#include "motion/segment_positions.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"

namespace {

// Holds one copy of the interpreter state while a pass plans moves without making them.
// SaveRunState fills it from the live globals and hands the pass its own map switches and virtual
// inputs. RestoreRunState writes it all back at the end, whereas the restart preamble calls the
// smaller restore functions one at a time, because it needs part of the state the pass reached. A
// save has to come before any restore, since the restore functions read the snapshot without
// checking that it was filled.
struct RunStateSnapshot {
    float moveTarget[motion::kMoveTargetSize];
    int workMode;
    float workOffset[app::kMaxAxes];
    float workShifts[app::kMaxAxes][app::kWorkShiftCount];
    int motionMode;
    int softLimitsOn;
    int knifeActive;
    int knifeSwivelMode;
    int probeArmed;
    int unit;
    int axisFeedRate[app::kMaxAxes];
    float rapidFeed[app::kMaxAxes];
    float normalFeed[app::kMaxAxes];
    float scaleCentre[app::kMaxAxes];
    float scaleFactor[app::kMaxAxes];
    int scaleEnabled[app::kMaxAxes];
    int tools[app::kChangerCount];
    int toolSpeedLimit;
    int virtualInputs[2];
    int inverseTime;
    // One switch per axis first, then the surface and grid maps at their own indexes, the same
    // layout as g_PreviewMapSwitches.
    int mapSwitches[motion::kPreviewMapSwitches];
    // Coordinates and steps are saved side by side, so the restore puts back the exact step counts
    // without converting.
    float position[app::kMaxAxes];
    std::int32_t positionSteps[app::kMaxAxes];
};

// There is a single snapshot, so a second SaveRunState overwrites the first and passes cannot
// nest.
RunStateSnapshot g_snapshot;

// Clamped because the result bounds loops over arrays of kMaxAxes entries.
int AxisCount() { return std::clamp(GetAxisCount(), 0, app::kMaxAxes); }

// N is deduced from both arrays, so a size mismatch fails to compile instead of overrunning.
template <class T, std::size_t N>
void Copy(const T (&from)[N], T (&to)[N]) {
    std::copy(std::begin(from), std::end(from), std::begin(to));
}

void LiveMapSwitches(int (&switches)[motion::kPreviewMapSwitches]) {
    for (int axis = 0; axis < app::kMaxAxes; ++axis) switches[axis] = g_AxisMap.axisInEffect[axis];
    switches[motion::kPreviewSurfaceSwitch] = g_SurfaceMap.area.inEffect;
    switches[motion::kPreviewGridSwitch] = g_GridMap.area.inEffect;
}

// Builds a mask of spaces with one mark at the axis's own position: axis 2 gives two spaces, then
// '*', then spaces to the end.
void SetAxisRate(int axis, float feed, int mode) {
    char mask[motion::kFeedMaskLength + 1];
    std::fill(mask, mask + motion::kFeedMaskLength, ' ');
    mask[motion::kFeedMaskLength] = '\0';
    // '*' names the axis alone, not its feed group.
    mask[axis] = '*';
    SetFeedRate(mask, feed, mode);
}

}  // namespace

void SaveRunState() {
    RunStateSnapshot& s = g_snapshot;
    Copy(g_MoveTarget, s.moveTarget);
    s.workMode = g_WorkMode;
    Copy(g_WorkOffset, s.workOffset);
    // The table has two dimensions, and Copy cannot assign its rows because they are arrays.
    std::memcpy(s.workShifts, g_WorkShifts, sizeof s.workShifts);
    s.motionMode = g_MotionMode;
    s.softLimitsOn = SoftLimitsEnabled() ? 1 : 0;
    s.knifeActive = g_KnifeActive;
    s.knifeSwivelMode = g_KnifeSwivelMode;
    s.probeArmed = g_SharedMemory != nullptr ? Load(g_SharedMemory, shm::ProbeArmed) : 0;
    s.unit = g_CurrentUnit;
    Copy(g_AxisFeedRate, s.axisFeedRate);
    Copy(g_StoredAxisFeed[motion::kFeedRapid], s.rapidFeed);
    Copy(g_StoredAxisFeed[motion::kFeedNormal], s.normalFeed);
    Copy(g_ScaleCentre, s.scaleCentre);
    Copy(g_ScaleFactor, s.scaleFactor);
    Copy(g_ScaleEnabled, s.scaleEnabled);
    Copy(g_CurrentTool, s.tools);
    s.toolSpeedLimit = g_ToolSpeedLimit;
    Copy(g_VirtualInputs, s.virtualInputs);
    s.inverseTime = g_InverseTimeMode;
    LiveMapSwitches(s.mapSwitches);
    Copy(g_AxisPosition, s.position);
    Copy(g_SegmentEndSteps, s.positionSteps);
    // The pass switches maps and sets virtual inputs in copies, starting from the live ones.
    Copy(s.mapSwitches, g_PreviewMapSwitches);
    Copy(g_VirtualInputs, g_PreviewVirtualInputs);
    SetLineDisplay(0);
}

// WriteRestartPreamble also calls this alone, when the job goes on from the pass and the modes
// must not all go back.
void RestoreSavedSwitches() {
    const RunStateSnapshot& s = g_snapshot;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) g_AxisMap.axisInEffect[axis] = s.mapSwitches[axis];
    g_SurfaceMap.area.inEffect = s.mapSwitches[motion::kPreviewSurfaceSwitch];
    g_GridMap.area.inEffect = s.mapSwitches[motion::kPreviewGridSwitch];
    Copy(s.virtualInputs, g_VirtualInputs);
}

void RestoreRunState() {
    const RunStateSnapshot& s = g_snapshot;
    // The unit comes first because SetUnits rescales the values in force; called after the copies
    // below, it would rescale numbers already in the saved unit.
    if (s.unit != g_CurrentUnit) SetUnits(s.unit);
    std::copy(std::begin(s.moveTarget), std::end(s.moveTarget), g_MoveTarget);
    // Nothing moved: the planner stands where the pass began.
    RestoreSavedPosition();
    g_WorkMode = s.workMode;
    std::copy(std::begin(s.workOffset), std::end(s.workOffset), g_WorkOffset);
    std::memcpy(g_WorkShifts, s.workShifts, sizeof s.workShifts);
    g_MotionMode = s.motionMode;
    EnableSoftLimits(s.softLimitsOn);
    g_KnifeActive = s.knifeActive;
    g_KnifeSwivelMode = s.knifeSwivelMode;
    if (g_SharedMemory != nullptr) Store(g_SharedMemory, shm::ProbeArmed, s.probeArmed);
    for (int axis = 0; axis < AxisCount(); ++axis) {
        // Stored feeds go back through SetFeedRate, one axis at a time, and a feed of zero or less
        // is not passed on.
        if (s.rapidFeed[axis] > 0.0f) SetAxisRate(axis, s.rapidFeed[axis], motion::kFeedRapid);
        if (s.normalFeed[axis] > 0.0f) SetAxisRate(axis, s.normalFeed[axis], motion::kFeedNormal);
        g_ScaleCentre[axis] = s.scaleCentre[axis];
        g_ScaleFactor[axis] = s.scaleFactor[axis];
        g_ScaleEnabled[axis] = s.scaleEnabled[axis];
    }
    // Copied after the SetFeedRate calls, so the saved rates stand whatever those calls left here.
    std::copy(std::begin(s.axisFeedRate), std::end(s.axisFeedRate), g_AxisFeedRate);
    for (int changer = 0; changer < app::kChangerCount; ++changer) {
        g_CurrentTool[changer] = s.tools[changer];
        // The shared tool number is kept equal to g_CurrentTool.
        if (g_SharedMemory != nullptr) LockedStore(g_SharedMemory, shm::ToolReached, changer, s.tools[changer]);
    }
    g_ToolSpeedLimit = s.toolSpeedLimit;
    g_InverseTimeMode = s.inverseTime;
    RestoreSavedSwitches();
    // Recomputed once the unit and the work offsets are back, so the limits are not left as the
    // pass had them.
    RecomputeStepLimits();
    SetLineDisplay(1);
}

int SavedRunStateTool(int changer) {
    // A changer number outside the table gives -1 instead of reading past the array.
    return changer >= 0 && changer < app::kChangerCount ? g_snapshot.tools[changer] : -1;
}

void RestoreSavedToolOffset(int axis) {
    if (axis < 0 || axis >= app::kMaxAxes) return;
    // The axis's other work shifts stay as the pass left them. The caller refreshes the display
    // offsets and step limits afterwards, as WriteTool does.
    g_WorkShifts[axis][0] = g_snapshot.workShifts[axis][0];
    g_WorkOffset[axis] = g_snapshot.workOffset[axis];
}

// Start and end of the segment get the same steps, so the next move is planned from the saved
// point. This overwrites g_AxisPosition, so a caller that still needs the position the pass
// reached must copy it first, as WriteRestartPreamble does.
void RestoreSavedPosition() {
    const RunStateSnapshot& s = g_snapshot;
    std::copy(std::begin(s.position), std::end(s.position), g_AxisPosition);
    std::copy(std::begin(s.position), std::end(s.position), g_AxisSegmentEnd);
    std::copy(std::begin(s.positionSteps), std::end(s.positionSteps), g_SegmentStartSteps);
    std::copy(std::begin(s.positionSteps), std::end(s.positionSteps), g_SegmentEndSteps);
}
