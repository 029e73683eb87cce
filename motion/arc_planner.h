// The arc planner: G2 and G3 moves checked and handed to the chord expansion, and the
// feeds that a curve's radius allows (arcs and look-ahead curves alike).
#pragma once

#include "motion/move_transform.h"

namespace motion {
constexpr int kErrorArcRadius = 4;
}  // namespace motion

// The centre of the arc being planned, machine units and card steps, in the plane axes'
// order.
extern PlanePoint g_ArcCentre;
extern int g_ArcCentreSteps[2];

// Plans the arc from g_AxisPosition to g_AxisSegmentEnd about the centre in g_MoveTarget's
// I, J, K slots, in the plane g_ArcPlane names. Ends that do not lie on one circle end the
// line with error 4; arcs below the minimum radius, and arcs that move no plane steps (not
// full circles), become straight moves.
void PlanArcMove();

// Feed in units per minute for an arc of `radius` whose start and end vectors from the
// centre are `from` and `to`, under the plane axes' step-rate ceilings (steps per second).
float ArcFeed(float radius, PlanePoint from, PlanePoint to, float rate1, float rate2);
// Feed in units per second of a look-ahead curve on axes 0 and 1.
float CurveFeed(float radius, float blend, float rateX, float rateY);
// The limit mode's feed (units per minute) for a curve of radius `radius`; `fmax` is the
// feed without a limit.
float CurveFeedLimit(float fmax, float radius, float blend);

// The arc planner's values back to their start-up state.
void ResetArcPlanner();
