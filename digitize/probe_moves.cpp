// Moves, latches and deferral shared by the probing commands.
#include "digitize/probe_moves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/settings/settings.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_runtime.h"
#include "data/state/job_levels.h"
#include "data/state/run_state.h"
#include "data/state/axis_positions.h"
#include "data/texts/messages.h"
#include "digitize/probe_state.h"
#include "interp/command_protocol.h"
#include "commands/motion_steps.h"
#include "interp/motion_codes.h"
#include "interp/state.h"
#include "motion/display/display_queue.h"
#include "motion/feed_rate.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/motion_queue.h"
#include "motion/record_writers.h"
#include "motion/move_transform.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "motion/state.h"
#include "platform/c_numbers.h"

namespace {

// Gives the probing commands their shared moves, latch readings and deferral. A move is prepared
// in globals (target slots, one-time distance mode, feed and probe flags), and ExecuteMove comes
// last because it works from them. Axis positions are machine values, from which WorkValueOf takes
// the work and local offsets. The latches lie in shared memory and are meaningful once the move
// has ended, so callers such as the outline scan read them in a later, deferred step.
constexpr char kNoAxes[motion::kFeedMaskLength + 1] = "        ";
constexpr double kRetractDwellS = 0.1;

// Negative means rapid, 0 the normal rates without a cap, positive a capped feed. kKeepRates is
// tested first, so its own value is never read as one of these.
void SelectFeedMode(float feed) {
    if (feed == digitize::kKeepRates) {
        g_MoveKind = interp::kCodeG1;
    } else if (feed < 0.0f) {
        SetFeedRate(kNoAxes, -1.0f, motion::kFeedRapid);
        g_MoveKind = interp::kCodeG0;
    } else {
        SetFeedRate(kNoAxes, -1.0f, motion::kFeedNormal);
        if (feed > 0.0f) SetCappedFeed(feed);
        g_MoveKind = interp::kCodeG1;
    }
}

}  // namespace

// Without shared memory the axis is 0. Callers must stop on -1 before using the result as an
// index.
int ProbeAxis() {
    const int axis = g_SharedMemory != nullptr ? Load(g_SharedMemory, shm::ProbeAxis) : 0;
    if (axis < 0 || axis >= app::kMaxAxes) {
        g_LineError = interp::kErrorSyntax;
        return -1;
    }
    return axis;
}

float WorkPosition(int axis) { return WorkValueOf(axis, g_AxisPosition[axis]); }

float WorkValueOf(int axis, float machinePosition) {
    return machinePosition - g_WorkOffset[axis] - g_LocalOffset[axis];
}

bool TripLatched() { return Load(g_SharedMemory, shm::ProbeTripped) != 0; }

bool ReleaseLatched() { return Load(g_SharedMemory, shm::ProbeReleased) != 0; }

// The result is a machine position. The count belongs to the probe axis, and the argument only
// selects the scale, so pass the axis ProbeAxis returned.
float LatchedTripPosition(int axis) {
    const float perUnit = g_StepsPerUnit[axis];
    const std::int32_t steps = LockedLoad(g_SharedMemory, shm::ProbeTripAxis);
    return perUnit != 0.0f ? static_cast<float>(steps) / perUnit : 0.0f;
}

void ClearTripLatch() { Store(g_SharedMemory, shm::ProbeTripped, std::uint8_t{0}); }

void ArmProbeGuard() { Store(g_SharedMemory, shm::ProbeArmed, std::uint8_t{1}); }

void SaveProbeGuard() {
    // Only the first save of a job counts; a later one would store the value ArmProbeGuard has
    // set.
    if (!ProbingActs() || g_SavedProbeArmed != -1) return;
    g_SavedProbeArmed = Load(g_SharedMemory, shm::ProbeArmed);
}

bool ProbingActs() { return g_PreviewMode.load() == 0 && MustDeferCommand(); }

void UnsetAxisTargets() { std::fill(g_MoveTarget, g_MoveTarget + app::kMaxAxes, interp::kUnsetValue); }

void MoveAxis(int axis, float value, digitize::Place place, digitize::Frame frame, int flags, float feed) {
    UnsetAxisTargets();
    g_MoveTarget[axis] = value;
    g_DistanceModeOnce = place == digitize::Place::kIncremental ? app::kDistanceIncremental : app::kDistanceAbsolute;
    SelectFeedMode(feed);
    g_ProbeFlagsNext = flags;
    g_ProbingMotion = 1;
    // kWork switches all three transforms of ExecuteMove on; kMachine switches them off, for a
    // value that is already a machine position.
    const int on = frame == digitize::Frame::kWork ? 1 : 0;
    ExecuteMove(on, on, on);
}

// Uses g_MoveTarget as the caller filled it and clears nothing, so axes that should stay must be
// unset beforehand.
void MoveTargets(int flags, float feed) {
    g_DistanceModeOnce = app::kDistanceAbsolute;
    SelectFeedMode(feed);
    g_ProbeFlagsNext = flags;
    g_ProbingMotion = 1;
    ExecuteMove(1, 1, 1);
}

void DescendToBottomOrFence(int axis, bool useBottom, float bottom) {
    const float feed = g_ProbeSettings.p;
    if (useBottom) {
        MoveAxis(axis, bottom, digitize::Place::kAbsolute, digitize::Frame::kWork, digitize::kDescentFlags, feed);
        return;
    }
    int kind = 0;
    const float fence = DistanceToLimit(axis, -g_ProbeDirection, kind);
    // Either sign of kUnset means no limit on that side. The probe then goes down by g_ProbeDepth
    // instead: direction 1 with depth 20 moves -20.
    if (fence != digitize::kUnset && fence != -digitize::kUnset) {
        MoveAxis(axis, fence, digitize::Place::kAbsolute, digitize::Frame::kWork, digitize::kDescentFlags, feed);
    } else {
        MoveAxis(axis, -static_cast<float>(g_ProbeDirection) * g_ProbeDepth, digitize::Place::kIncremental,
                 digitize::Frame::kWork, digitize::kDescentFlags, feed);
    }
}

void RetractToStartHeight(int axis) {
    QueueDwellSeconds(kRetractDwellS);
    // A probe closed before the descent moved latches its trip at the start height; the
    // stop ramp may still have taken a step down, and going back to the start would
    // leave it closed.
    const float halfStep = g_StepsPerUnit[axis] != 0.0f ? 0.5f / std::fabs(g_StepsPerUnit[axis]) : 0.0f;
    // Half a step absorbs the rounding of the latched count. At 800 steps per unit it is 0.000625,
    // so with a start height of 10 a trip at 9.999375 or higher counts as closed at the start.
    const bool closedAtStart = TripLatched() && LatchedTripPosition(axis) >= g_ProbeWork.startHeight - halfStep;
    if (!closedAtStart && g_ProbeWork.startHeight > g_AxisPosition[axis]) {
        MoveAxis(axis, g_ProbeWork.startHeight, digitize::Place::kAbsolute, digitize::Frame::kMachine,
                 digitize::kRetractFlags, -1.0f);
    } else {
        // Also used when the axis is already at or above the start height, where a move to it
        // would not lift the probe.
        MoveAxis(axis, g_ProbeLift, digitize::Place::kIncremental, digitize::Frame::kWork, digitize::kRetractFlags,
                 -1.0f);
    }
}

bool DeferStep(const std::string& stepText) {
    char rest[1] = {'\0'};
    return DeferCommand(stepText.c_str(), rest);
}

void WaitForStuckProbe() {
    const int lineDisplayOff = g_LineDisplayOff;
    g_LineDisplayOff = 0;
    ReportNotice(digitize::kNoticeProbeStuck);
    g_LineDisplayOff = lineDisplayOff;
    g_MoveTarget[motion::kTargetDwell] = interp::kUnsetValue;
    // Wait conditions left by an earlier command are zeroed before the dwell is queued, so they
    // cannot apply to it.
    Store(g_SharedMemory, shm::WaitActive, 0);
    Store(g_SharedMemory, shm::WaitInputMask, 0);
    Store(g_SharedMemory, shm::WaitInputWanted, 0);
    QueueDwell(DisplayWritePosition(), 1, 1);
}

// Axis letter X with 1.5 gives "X1.500".
std::string AxisValueText(int axis, float value) {
    return std::string(1, g_AxisLetters[axis]) + Fixed3(value);
}

std::string Fixed3(float value) {
    // Room for the longest finite float: a sign, 39 digits, the point, three decimals and the
    // terminator make 45.
    char text[48];
    platform::FormatC(text, sizeof text, "%.3f", static_cast<double>(value));
    return text;
}
