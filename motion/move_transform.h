// The commanded target turned into the move's end in machine coordinates: axis-letter
// remapping, homing requirement, clamping, incremental and absolute distance, scaling,
// the local and work offsets and the rotation about a centre.
//
// Job thread only; plain words. The values below persist across moves of a job.
#pragma once

#include "data/settings/settings.h"

namespace motion {
// Error of a target on an axis that still needs homing.
constexpr int kErrorHomingRequired = 60;
}  // namespace motion

// Rotation of program coordinates about a centre in the XY plane; angle 0 = none.
struct RotationSettings {
    float centreX;
    float centreY;
    float angleDegrees;
};
extern RotationSettings g_Rotation;
// Position and target before the rotation, machine units.
extern float g_UnrotatedPosition[app::kMaxAxes];
extern float g_UnrotatedTarget[app::kMaxAxes];

// The one-line distance override ('Z' absolute, '[' incremental, 0 none); it wins over
// g_DistanceMode and clears after each move.
extern char g_DistanceModeOnce;

// Axis-letter remapping: axis i takes the target commanded for axis g_AxisMapTable[i]
// (-1: its own); only while g_AxisMapActive is set.
extern int g_AxisMapTable[app::kMaxAxes];  // also called g_AxisRemap
extern int g_AxisMapActive;                 // also called g_AxisRemapOn
// The displayed axis letters and a spare copy.
extern char g_AxisLettersShown[app::kAxisLettersSize];  // also called g_ShownAxisLetters
extern char g_AxisLettersSpare[app::kAxisLettersSize];

// 1 lets targets through on axes that still need homing, until the job runner reaches
// the end of the file it was set in (the runner clears it there). Not homing's own
// g_HomingRun, which homing alone sets and clears.
extern int g_HomingCheckSuspended;

// An arc planned in unrotated coordinates leaves the rotated X, Y of its start and end
// here; the next transform puts them back.
struct ArcBridge {
    int pending;
    float positionX;
    float positionY;
    float endX;
    float endY;
};
extern ArcBridge g_ArcBridge;
// New machine coordinates (L28): with a rotation set, the program's point the machine
// stands at follows them.
void FollowMachinePosition();
// Puts the rotated start and end of a bridged arc back and ends the bridge; nothing
// without one. For an arc that is not expanded after all (a line, or refused).
void TakeBackArcBridge();

// The arc plane: code (1 XY, 2 XZ, 3 YZ) and its first and second axis slots.
struct ArcPlane {
    int code;
    int first;
    int second;
};
extern ArcPlane g_ArcPlane;

struct PlanePoint {
    float x;
    float y;
};

// Turns g_MoveTarget into g_AxisSegmentEnd. Flags as for ExecuteMove. Returns 0, or the
// error it set in g_LineError (nothing else changes then).
int TransformTarget(int useMapping, int useLocalOffset, int useWorkOffset);

// The point rotated counter-clockwise by the angle (reduced modulo 360) about the centre;
// the distance to the centre is kept.
PlanePoint RotateAboutCentre(PlanePoint point, PlanePoint centre, float angleDegrees);
// Quadrant 1-4 of the point about the centre (1: x >= cx, y >= cy; counter-clockwise).
int PointQuadrant(PlanePoint point, PlanePoint centre);
// Signed shortest turn from a to b in degrees, -180..180; 0 when |b - a| < 0.001. `sign`
// is +1, -1 or 0.
float AngleDifference(float a, float b, int& sign);

// Start-up: both letter copies take the axis letters, every remap entry -1.
// Also releases every slave axis in the shared block (both tables -1), when there is one.
void ResetAxisMapping();
// With remapping active, axis i takes the target commanded for axis g_AxisMapTable[i].
void ApplyAxisMapping();

// Puts every value above back to its start-up value.
void ResetMoveTransform();
