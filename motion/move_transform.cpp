// The target transform of every move: from the commanded target to the move's end.
#include "motion/move_transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>

#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "interp/motion_codes.h"
#include "motion/maps/map_switches.h"
#include "interp/state.h"
#include "data/state/axis_positions.h"
#include "motion/move_target.h"
#include "motion/segment_positions.h"
#include "data/shared/field_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

// Turns the commanded words in g_MoveTarget into the machine end in g_AxisSegmentEnd: mapping,
// checks, scale and offsets, then rotation. While a rotation is set, g_UnrotatedPosition and
// g_UnrotatedTarget follow the same move in the program's unturned frame. A rotated arc leaves
// TransformTarget with X and Y in that frame and the machine's values parked in g_ArcBridge.
// TakeBackArcBridge must restore them before anything reads g_AxisPosition as a machine position.
RotationSettings g_Rotation;
float g_UnrotatedPosition[app::kMaxAxes];
float g_UnrotatedTarget[app::kMaxAxes];
char g_DistanceModeOnce;
int g_AxisMapTable[app::kMaxAxes] = {-1, -1, -1, -1, -1, -1, -1, -1};
int g_AxisMapActive;
char g_AxisLettersShown[app::kAxisLettersSize];
int g_HomingCheckSuspended;
char g_AxisLettersSpare[app::kAxisLettersSize];
ArcBridge g_ArcBridge;
ArcPlane g_ArcPlane;

namespace {

constexpr float kUnset = app::kUnsetFloat;
// Pi / 2, 90 degrees: the width of one quadrant in RotateAboutCentre.
constexpr double kHalfTurn = std::numbers::pi / 2.0;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

bool Given(float target) { return target != kUnset; }

bool AxisPresent(int axis) {
    // Without a shared block every axis counts as absent, so CheckTargets drops all targets.
    return g_SharedMemory != nullptr && Load(g_SharedMemory, shm::AxisPresent, axis) != 0;
}

bool Incremental() {
    const char mode = g_DistanceModeOnce != 0 ? g_DistanceModeOnce : g_DistanceMode;
    return mode == app::kDistanceIncremental;
}

bool IsArc(int kind) { return kind == interp::kCodeG2 || kind == interp::kCodeG3; }

// Step 4: absent axes drop out, pending homing refuses the move, targets are clamped.
int CheckTargets() {
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        float& target = g_MoveTarget[axis];
        if (!AxisPresent(axis)) target = kUnset;
        if (!Given(target)) continue;
        const bool jogging = g_JogContinuous.load() != 0;
        const bool checked = g_HomingRun == 0 && g_HomingCheckSuspended == 0 && g_MapSwitchMove == 0;
        // One pending axis with a target refuses the whole move. A continuous jog is refused only
        // when g_HomingRequired is set; homing runs and map switch moves pass, since they set
        // g_HomingRun or g_MapSwitchMove.
        if (g_HomingPending[axis] != 0 && checked && (!jogging || g_HomingRequired != 0)) {
            g_LineError = motion::kErrorHomingRequired;
            return g_LineError;
        }
        // Limits the word as given, before scale and offsets, so an incremental move has its
        // increment limited. An unset slot must not get here: clamping could make it a real
        // target.
        target = std::clamp(target, -g_MaxTargetValue, g_MaxTargetValue);
    }
    return 0;
}

// Whether the move turns with the rotation: moves in program coordinates do; homing and
// moves in machine coordinates (no local or work offset) run along the machine's axes.
bool Rotates(int useLocalOffset, int useWorkOffset) {
    return g_Rotation.angleDegrees != 0.0f && useLocalOffset != 0 && useWorkOffset != 0 && g_HomingRun == 0;
}

void ApplyDistance(int useLocalOffset, int useWorkOffset, bool rotated) {
    const bool incremental = Incremental();
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        const float target = g_MoveTarget[axis];
        if (!Given(target)) continue;
        if (incremental) {
            // Offsets and scale centre play no part in an increment: from 10, a word of 5 at scale
            // 2 ends at 20.
            g_AxisSegmentEnd[axis] = g_AxisPosition[axis] + target * g_ScaleFactor[axis];
            if (rotated) {
                // The increment runs along the program's axes, so it adds to the unrotated
                // position; ApplyRotation then replaces the X and Y ends set above.
                g_UnrotatedTarget[axis] = g_UnrotatedPosition[axis] + target * g_ScaleFactor[axis];
            }
            continue;
        }
        float offset = 0.0f;
        if (useLocalOffset != 0) offset += g_LocalOffset[axis];
        if (useWorkOffset != 0) offset += g_WorkOffset[axis];
        const float centre = g_ScaleCentre[axis];
        // Scaling is about the centre, before the offsets: word 30, centre 10, scale 2 and offsets
        // of 5 give 20 * 2 + 10 + 5 = 55.
        g_AxisSegmentEnd[axis] = (target - centre) * g_ScaleFactor[axis] + centre + offset;
        if (rotated) g_UnrotatedTarget[axis] = g_AxisSegmentEnd[axis];
    }
}

// The program's point is the unrotated target, whether it came from absolute words or an
// increment: turned about the centre, it is the machine's end.
void ApplyRotation(int moveKind) {
    const PlanePoint centre{g_Rotation.centreX, g_Rotation.centreY};
    // Both coordinates are turned even if one was commanded: at 90 degrees about 0,0 the point
    // 10,0 becomes 0,10, so an X word moves Y.
    const PlanePoint point{g_UnrotatedTarget[0], g_UnrotatedTarget[1]};
    const PlanePoint rotated = RotateAboutCentre(point, centre, g_Rotation.angleDegrees);
    g_AxisSegmentEnd[0] = rotated.x;
    g_AxisSegmentEnd[1] = rotated.y;
    if (!IsArc(moveKind)) return;
    // Saved before the loop overwrites the machine's X and Y, so that the arc's start and end are
    // both in the program's frame.
    g_ArcBridge = {1, g_AxisPosition[0], g_AxisPosition[1], rotated.x, rotated.y};
    for (int axis = 0; axis < 2; ++axis) {
        g_AxisPosition[axis] = g_UnrotatedPosition[axis];
        g_AxisSegmentEnd[axis] = g_UnrotatedTarget[axis];
    }
}

// The program's point of the machine point (x, y): turned back about the centre.
PlanePoint Unrotated(float x, float y) {
    return RotateAboutCentre({x, y}, {g_Rotation.centreX, g_Rotation.centreY}, -g_Rotation.angleDegrees);
}

// A move along the machine's axes while a rotation is set: the program's point it ends
// at is the end turned back, so the next move in program coordinates starts from there.
void FollowUnrotated() {
    for (int axis = 0; axis < app::kMaxAxes; ++axis) g_UnrotatedTarget[axis] = g_AxisSegmentEnd[axis];
    // With X and Y at rest the known program point is kept; turning it back again on each such
    // move would add rounding errors.
    if (g_AxisSegmentEnd[0] == g_AxisPosition[0] && g_AxisSegmentEnd[1] == g_AxisPosition[1]) {
        g_UnrotatedTarget[0] = g_UnrotatedPosition[0];
        g_UnrotatedTarget[1] = g_UnrotatedPosition[1];
        return;
    }
    const PlanePoint back = Unrotated(g_AxisSegmentEnd[0], g_AxisSegmentEnd[1]);
    g_UnrotatedTarget[0] = back.x;
    g_UnrotatedTarget[1] = back.y;
}

}  // namespace

void FollowMachinePosition() {
    // Does nothing at angle 0, so a new angle must be set before this is called.
    if (g_Rotation.angleDegrees == 0.0f) return;
    std::copy(std::begin(g_AxisPosition), std::end(g_AxisPosition), g_UnrotatedPosition);
    const PlanePoint back = Unrotated(g_AxisPosition[0], g_AxisPosition[1]);
    g_UnrotatedPosition[0] = back.x;
    g_UnrotatedPosition[1] = back.y;
    std::copy(std::begin(g_UnrotatedPosition), std::end(g_UnrotatedPosition), g_UnrotatedTarget);
}

void TakeBackArcBridge() {
    if (g_ArcBridge.pending == 0) return;
    // Cleared first, so a second call cannot put old values over a newer position.
    g_ArcBridge.pending = 0;
    g_AxisPosition[0] = g_ArcBridge.positionX;
    g_AxisPosition[1] = g_ArcBridge.positionY;
    g_AxisSegmentEnd[0] = g_ArcBridge.endX;
    g_AxisSegmentEnd[1] = g_ArcBridge.endY;
}

int TransformTarget(int useMapping, int useLocalOffset, int useWorkOffset) {
    TakeBackArcBridge();
    // Mapped before the checks, so that presence and homing are tested on the axis that will
    // really move.
    if (useMapping != 0 && g_AxisMapActive != 0) ApplyAxisMapping();
    if (g_MoveKind == motion::kMoveKindNone) g_MoveKind = GetMotionMode();
    if (CheckTargets() != 0) return g_LineError;
    const bool rotated = Rotates(useLocalOffset, useWorkOffset);
    ApplyDistance(useLocalOffset, useWorkOffset, rotated);
    if (rotated) {
        ApplyRotation(g_MoveKind);
    } else if (g_Rotation.angleDegrees != 0.0f) {
        FollowUnrotated();
    }
    return 0;
}

int PointQuadrant(PlanePoint point, PlanePoint centre) {
    // Points level with the centre count as right or upper: straight left is quadrant 2, straight
    // down is 4. RotateAboutCentre relies on this.
    if (point.x >= centre.x) return point.y >= centre.y ? 1 : 4;
    return point.y >= centre.y ? 2 : 3;
}

PlanePoint RotateAboutCentre(PlanePoint point, PlanePoint centre, float angleDegrees) {
    const double dx = static_cast<double>(point.x) - centre.x;
    const double dy = static_cast<double>(point.y) - centre.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance == 0.0) return point;
    const int quadrant = PointQuadrant(point, centre);
    // Rounding could lift the ratio just above 1, where asin and acos give NaN.
    const double ratio = std::min(1.0, std::fabs(dy) / distance);
    // The angle past the quadrant's start grows from the horizontal in 1 and 3, from the vertical
    // in 2 and 4. For (-3, 4) about 0,0: quadrant 2, ratio 0.8, acos gives 36.87, so 126.87
    // degrees in all.
    const double within = quadrant % 2 == 1 ? std::asin(ratio) : std::acos(ratio);
    const double polar = (quadrant - 1) * kHalfTurn + within +
                         std::fmod(static_cast<double>(angleDegrees), 360.0) * kRadiansPerDegree;
    return {static_cast<float>(centre.x + distance * std::cos(polar)),
            static_cast<float>(centre.y + distance * std::sin(polar))};
}

float AngleDifference(float a, float b, int& sign) {
    float turn = b - a;
    if (std::fabs(turn) < 0.001f) {
        sign = 0;
        return 0.0f;
    }
    turn = std::fmod(turn, 360.0f);
    // Takes the short way round: from 350 to 10 the turn is -340, which becomes 20 with sign 1. A
    // half turn keeps the sign of b - a.
    if (turn > 180.0f) turn -= 360.0f;
    if (turn < -180.0f) turn += 360.0f;
    sign = turn > 0.0f ? 1 : turn < 0.0f ? -1 : 0;
    return turn;
}

namespace {

void ClearAxisRemap() {
    std::memcpy(g_AxisLettersShown, g_AxisLetters, sizeof g_AxisLettersShown);
    std::memcpy(g_AxisLettersSpare, g_AxisLetters, sizeof g_AxisLettersSpare);
    std::fill(std::begin(g_AxisMapTable), std::end(g_AxisMapTable), -1);
    g_AxisMapActive = 0;
}

}  // namespace

void ResetAxisMapping() {
    ClearAxisRemap();
    if (g_SharedMemory == nullptr) return;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        Store(g_SharedMemory, shm::SlaveMaster, axis, -1);
        // Negative means no partner; the record writer tests both words for >= 0.
        Store(g_SharedMemory, shm::MasterSlave, axis, -1);
    }
}

void ApplyAxisMapping() {
    if (g_AxisMapActive == 0) return;
    float commanded[app::kMaxAxes];
    // Reads from a copy so that two axes can swap: in place, the second would get back its own
    // value. An entry of -1 keeps the axis's own target.
    std::copy(g_MoveTarget, g_MoveTarget + app::kMaxAxes, commanded);
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        const int from = g_AxisMapTable[axis];
        if (from >= 0 && from < app::kMaxAxes) g_MoveTarget[axis] = commanded[from];
    }
}

void ResetMoveTransform() {
    g_Rotation = {};
    std::fill(std::begin(g_UnrotatedPosition), std::end(g_UnrotatedPosition), 0.0f);
    std::fill(std::begin(g_UnrotatedTarget), std::end(g_UnrotatedTarget), 0.0f);
    g_DistanceModeOnce = 0;
    g_HomingCheckSuspended = 0;
    // Unlike ResetAxisMapping, this leaves the master and slave words in the shared block alone.
    ClearAxisRemap();
    g_ArcBridge = {};
    g_ArcPlane = {1, 0, 1};
}
