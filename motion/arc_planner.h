// The arc planner: arcs of G2 and G3 moves in the plane g_ArcPlane names.
#pragma once

namespace motion {
constexpr int kErrorNotImplemented = 31;
}  // namespace motion

// Plans the arc from g_AxisPosition to g_AxisSegmentEnd about the centre in g_MoveTarget's
// I, J, K slots. Not built yet: the line ends with "Error - Command Not Implemented".
void PlanArcMove();
