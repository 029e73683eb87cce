// The fences of a whole arc. A chord checked alone is found beyond a fence only once the
// arc before it has been cut; the arc is checked here as one move before anything of it
// is queued, at the points where it reaches furthest along each axis of its plane.
#include "motion/arc_fences.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/settings/settings.h"
#include "data/state/axis_positions.h"
#include "interp/motion_codes.h"
#include "motion/arc_expansion.h"
#include "motion/arc_planner.h"
#include "motion/linear_planner.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/segment_positions.h"
#include "motion/soft_limits.h"

namespace {

constexpr double kQuarterTurn = std::numbers::pi / 2.0;
constexpr double kTurn = 2.0 * std::numbers::pi;
// Arcs are expanded on these axis slots; the other axes move straight along with them.
constexpr int kExpandedAxes = 6;

// The arc in the machine's frame: a rotated arc was planned unrotated, and the bridge
// holds its turned start and end.
struct MachineArc {
    double startX;
    double startY;
    double centreX;
    double centreY;
    double endX;
    double endY;
    double turnRadians;  // the rotation, for the radius correction's unrotated angle
};

MachineArc ArcInMachineFrame(int a0, int a1) {
    MachineArc arc{g_AxisPosition[a0], g_AxisPosition[a1], g_ArcCentre.x, g_ArcCentre.y,
                   g_AxisSegmentEnd[a0], g_AxisSegmentEnd[a1], 0.0};
    if (g_ArcBridge.pending == 0 || a0 != 0 || a1 != 1) return arc;
    const PlanePoint pivot{g_Rotation.centreX, g_Rotation.centreY};
    const PlanePoint centre = RotateAboutCentre(g_ArcCentre, pivot, g_Rotation.angleDegrees);
    arc = {g_ArcBridge.positionX, g_ArcBridge.positionY, centre.x, centre.y, g_ArcBridge.endX, g_ArcBridge.endY,
           std::fmod(static_cast<double>(g_Rotation.angleDegrees), 360.0) * std::numbers::pi / 180.0};
    return arc;
}

// The last fence hit, as CheckSoftLimits reports it: the highest axis, a boundary after
// a soft limit.
struct ArcFenceHit {
    int code = 0;
    int axis = 0;
    int side = 0;

    void Check(int a, float start, float end) {
        int hitSide = 0;
        if (const int hit = CheckAxisFences(a, start, end, hitSide)) {
            code = hit;
            axis = a;
            side = hitSide;
        }
    }
};

// The arc's furthest points along plane axis `second` ? a1 : a0 that lie on its way:
// angle k quarter turns about the centre (k 0 and 2 along the first axis, 1 and 3 along
// the second; 0 and 1 toward the high end).
void CheckExtremes(const MachineArc& arc, int axis, bool second, bool fullCircle, ArcFenceHit& hit) {
    const double radius = std::hypot(arc.startX - arc.centreX, arc.startY - arc.centreY);
    double from = std::atan2(arc.startY - arc.centreY, arc.startX - arc.centreX);
    double to = std::atan2(arc.endY - arc.centreY, arc.endX - arc.centreX);
    if (g_MoveKind == interp::kCodeG2) {
        if (fullCircle || from <= to) from += kTurn;
        std::swap(from, to);
    } else if (fullCircle || to <= from) {
        to += kTurn;
    }
    const double centre = second ? arc.centreY : arc.centreX;
    const double start = second ? arc.startY : arc.startX;
    for (int quarter = static_cast<int>(std::ceil(from / kQuarterTurn)); quarter * kQuarterTurn <= to; ++quarter) {
        const int k = ((quarter % 4) + 4) % 4;
        if ((k % 2 == 1) != second) continue;
        const double angle = quarter * kQuarterTurn;
        const double reach = radius + ArcRadiusCorrection(static_cast<float>(angle - arc.turnRadians));
        hit.Check(axis, static_cast<float>(start), static_cast<float>(k < 2 ? centre + reach : centre - reach));
    }
}

}  // namespace

bool ArcWithinFences(bool fullCircle) {
    if (!FenceChecksApply()) return true;
    const int a0 = g_ArcPlane.first;
    const int a1 = g_ArcPlane.second;
    const MachineArc arc = ArcInMachineFrame(a0, a1);
    ArcFenceHit hit;
    for (int axis = 0; axis < std::min(kExpandedAxes, motion::kLimitAxes); ++axis) {
        if (axis == a0 || axis == a1) {
            const bool second = axis == a1;
            hit.Check(axis, static_cast<float>(second ? arc.startY : arc.startX),
                      static_cast<float>(second ? arc.endY : arc.endX));
            CheckExtremes(arc, axis, second, fullCircle, hit);
        } else if (g_AxisSegmentEnd[axis] != g_AxisPosition[axis]) {
            hit.Check(axis, g_AxisPosition[axis], g_AxisSegmentEnd[axis]);
        }
    }
    if (hit.code == 0) return true;
    ReportFenceHit(hit.code, hit.axis, hit.side);
    TakeBackArcBridge();
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        g_AxisSegmentEnd[axis] = g_AxisPosition[axis];
        g_SegmentEndSteps[axis] = g_SegmentStartSteps[axis];
        g_UnrotatedTarget[axis] = g_UnrotatedPosition[axis];
    }
    return false;
}
