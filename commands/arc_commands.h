// Handlers of the arc commands G2 (clockwise) and G3 (counter-clockwise), and the centre
// of an arc given by its radius.
#pragma once

#include "motion/move_transform.h"

namespace interp {
constexpr int kErrorArcRadius = 4;
constexpr int kErrorArcsScaled = 43;
constexpr int kErrorArcsDisabled = 68;
constexpr int kErrorArcsInverseTime = 75;
// The direction codes of ArcCentreFromRadius.
constexpr int kClockwise = 2;
constexpr int kCounterClockwise = 3;
}  // namespace interp

void CmdG2(char* text);
void CmdG3(char* text);

// The centre of the arc of signed radius `radius` from `start` to `end` (X, Y pairs) in
// `direction` 2 or 3; a start coordinate unset takes the machine position, an end
// coordinate unset the start's. In absolute distance mode the start is taken in program
// coordinates. Unset (1e8, 1e8) when the chord is longer than the diameter plus the arc
// tolerance, when both end coordinates are unset, and for radius 0.
PlanePoint ArcCentreFromRadius(PlanePoint start, float radius, PlanePoint end, int direction);
