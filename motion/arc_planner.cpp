// The arc planner: the centre, the radius check, the arc feed, and the hand-over to the
// chord expansion; and the radius-to-feed rule shared with the look-ahead's curves.
#include "motion/arc_planner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/settings/settings.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "motion/arc_expansion.h"
#include "motion/arc_fences.h"
#include "motion/knife_arc.h"
#include "interp/state.h"
#include "data/state/axis_positions.h"
#include "motion/feed_rate.h"
#include "motion/linear_planner.h"
#include "motion/look_ahead.h"
#include "motion/move_segment.h"
#include "motion/move_target.h"
#include "motion/segment_positions.h"
#include "motion/soft_limits.h"

PlanePoint g_ArcCentre;
int g_ArcCentreSteps[2];

namespace {

constexpr float kUnset = 1e8f;
constexpr float kCentripetalUnit = 0.001f;
constexpr int kSlotI = 10;

float Steps(float value, int slot) { return std::trunc(value * g_StepsPerUnit[slot]); }

// Whether the step count of `value` is an int: a centre past that range (or not a number)
// has no arc the machine's step counters could follow.
bool StepsFit(float value, int slot) {
    const float steps = Steps(value, slot);
    return steps >= -2147483648.0f && steps < 2147483648.0f;
}

float AngleDegrees(PlanePoint v) {
    float angle = std::atan2(v.y, v.x) * 180.0f / std::numbers::pi_v<float>;
    if (angle < 0.0f) angle += 360.0f;
    return angle;
}

// The feed of the table at a radius, units per second.
float TableFeed(float radius) {
    const int count = g_CurveFeedCount;
    if (count <= 0) return 0.0f;
    if (radius <= g_CurveFeedRadius[0]) return g_CurveFeedRate[0];
    if (radius >= g_CurveFeedRadius[count - 1]) return g_CurveFeedRate[count - 1];
    int upper = 1;
    while (g_CurveFeedRadius[upper] < radius) ++upper;
    const float r0 = g_CurveFeedRadius[upper - 1];
    const float r1 = g_CurveFeedRadius[upper];
    const float weight = r1 > r0 ? (radius - r0) / (r1 - r0) : 0.0f;
    return g_CurveFeedRate[upper - 1] + (g_CurveFeedRate[upper] - g_CurveFeedRate[upper - 1]) * weight;
}

// The feed g (units per second) as whole step rates of both axes, each between 1 and
// its ceiling; the smaller of the two, in units per second.
float RateLimitedFeed(float g, int slot1, float ceiling1, int slot2, float ceiling2) {
    const auto rate = [g](int slot, float ceiling) {
        return std::clamp(std::max(std::trunc(g * g_StepsPerUnit[slot]), 1.0f), 1.0f, std::max(ceiling, 1.0f));
    };
    return std::min(rate(slot1, ceiling1) / g_StepsPerUnit[slot1], rate(slot2, ceiling2) / g_StepsPerUnit[slot2]);
}

float ModeFeed(float radius, float blend, int slot1, float rate1, int slot2, float rate2) {
    if (g_CurveFeedLimitMode != 0) {
        const float fmax = std::min(rate1 / g_StepsPerUnit[slot1], rate2 / g_StepsPerUnit[slot2]) * 60.0f;
        return CurveFeedLimit(fmax, radius, blend) / 60.0f;
    }
    return TableFeed(radius);
}

// The centre coordinate from a centre word of the plane axis `slot`.
float CentreCoordinate(float word, int slot) {
    if (word == kUnset) return g_AxisPosition[slot];
    if (g_ArcCentreMode != 0) return word + g_LocalOffset[slot] + g_WorkOffset[slot];
    return g_AxisPosition[slot] + word;
}

// An arc that is no arc after all runs as a line in the machine's frame: a rotated one
// gets its turned start and end back.
void PlanAsLine() {
    TakeBackArcBridge();
    PlanLinearMove();
}

// The end of `slot` in the machine's frame.
float MachineEnd(int slot) {
    if (g_ArcBridge.pending != 0 && slot < 2) return slot == 0 ? g_ArcBridge.endX : g_ArcBridge.endY;
    return g_AxisSegmentEnd[slot];
}

}  // namespace

float CurveFeedLimit(float fmax, float radius, float blend) {
    const CurveFeedLimits& limit = g_CurveFeedLimits;
    if (radius >= limit.l) return fmax;
    float v2 = fmax * fmax;
    if (limit.f < kCentripetalUnit * fmax * fmax / radius) v2 = limit.f * radius / kCentripetalUnit;
    if (limit.m > std::sqrt(v2) || limit.s >= radius) v2 = limit.m * limit.m;
    const float v = std::sqrt(v2);
    if (blend != 0.0f && blend < limit.a) return fmax - (fmax - v) * blend / limit.a;
    return v;
}

float ArcFeed(float radius, PlanePoint from, PlanePoint to, float rate1, float rate2) {
    const int a0 = g_ArcPlane.first;
    const int a1 = g_ArcPlane.second;
    const float swept = std::abs(AngleDegrees(from) - AngleDegrees(to));
    return RateLimitedFeed(ModeFeed(radius, swept, a0, rate1, a1, rate2), a0, rate1, a1, rate2) * 60.0f;
}

float CurveFeed(float radius, float blend, float rateX, float rateY) {
    return RateLimitedFeed(ModeFeed(radius, blend, 0, rateX, 1, rateY), 0, rateX, 1, rateY);
}

void PlanArcMove() {
    RestoreCurveFeed();
    const int a0 = g_ArcPlane.first;
    const int a1 = g_ArcPlane.second;
    g_AxisMoveSpeed[a0] = 0;
    g_AxisMoveSpeed[a1] = 0;
    // Plane XY reads I and J, XZ reads I and K, YZ reads J and K.
    const int word0 = kSlotI + (g_ArcPlane.code == 3 ? 1 : 0);
    const int word1 = kSlotI + (g_ArcPlane.code == 1 ? 1 : 2);
    g_ArcCentre = {CentreCoordinate(g_MoveTarget[word0], a0), CentreCoordinate(g_MoveTarget[word1], a1)};
    const PlanePoint from{g_AxisPosition[a0] - g_ArcCentre.x, g_AxisPosition[a1] - g_ArcCentre.y};
    const PlanePoint to{g_AxisSegmentEnd[a0] - g_ArcCentre.x, g_AxisSegmentEnd[a1] - g_ArcCentre.y};
    const float rStart = std::hypot(from.x, from.y);
    const float rEnd = std::hypot(to.x, to.y);
    if (std::abs(rStart - rEnd) > g_ArcSettings[0] || !StepsFit(g_ArcCentre.x, a0) || !StepsFit(g_ArcCentre.y, a1)) {
        g_LineError = motion::kErrorArcRadius;
        return;
    }
    // A centre on the start or the end is no arc at any minimum radius: the word-less
    // "G2"/"G3" that closes each expansion must stay a move of no length, not a whole circle.
    if (rEnd < g_ArcSettings[1] || rStart < g_ArcSettings[1] || rEnd <= 0.0f || rStart <= 0.0f) {
        PlanAsLine();
        return;
    }
    // The steps the arc makes are the machine's: a rotated arc's turned end.
    for (int slot = 0; slot < app::kMaxAxes; ++slot) {
        g_SegmentEndSteps[slot] = static_cast<int>(Steps(MachineEnd(slot), slot));
    }
    ClampVerticalToLimits();
    g_ArcCentreSteps[0] = static_cast<int>(Steps(g_ArcCentre.x, a0));
    g_ArcCentreSteps[1] = static_cast<int>(Steps(g_ArcCentre.y, a1));
    for (int slot = 0; slot < app::kMaxAxes; ++slot) g_StepDelta[slot] = g_SegmentEndSteps[slot] - g_SegmentStartSteps[slot];
    const bool fullCircle = g_AxisPosition[a0] == g_AxisSegmentEnd[a0] && g_AxisPosition[a1] == g_AxisSegmentEnd[a1];
    if (g_ArcAlwaysExpand == 0 && !fullCircle && g_StepDelta[a0] == 0 && g_StepDelta[a1] == 0) {
        PlanAsLine();
        return;
    }
    if (!ArcWithinFences(fullCircle)) return;
    const float feed = ArcFeed(rEnd, from, to, static_cast<float>(g_AxisFeedRate[a0]), static_cast<float>(g_AxisFeedRate[a1]));
    const float fast = ArcFeed(rEnd, from, to, 2.0f * feed * g_StepsPerUnit[a0] / 60.0f, 2.0f * feed * g_StepsPerUnit[a1] / 60.0f);
    const float ratio = std::clamp(feed > 0.0f ? fast / feed : 1.0f, 1.0f, 2.0f);
    if (g_KnifeSwivelMode == 1) {
        ExpandKnifeArc(feed);
        return;
    }
    ExpandArc(feed, ratio);
}

void ResetArcPlanner() {
    g_ArcCentre = {};
    g_ArcCentreSteps[0] = g_ArcCentreSteps[1] = 0;
}
