// The tangential knife: cuts with the blade kept tangent to the path.
//
// A move is cut into at most three pieces: the knife turns toward the new direction over
// the first blend length, holds it, and over the last blend length turns half-way toward
// the next line's direction when the runner's peek found one the knife can follow. A turn
// larger than the knife may take in the material lifts it, turns it in the air and
// plunges it again; with the blade-offset mode the lift and plunge also carry the tilted
// blade's tip sideways, so it leaves and enters the material where the cut is.
#include "motion/knife_move.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/settings_workmodes.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "data/state/next_line_peek.h"
#include "interp/motion_codes.h"
#include "interp/state.h"
#include "motion/display/display_queue.h"
#include "motion/feed_rate.h"
#include "motion/knife_geometry.h"
#include "motion/look_ahead.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/output_switch.h"
#include "motion/record_writers.h"
#include "motion/segment_positions.h"
#include "data/shared/controller_access.h"
#include "data/shared/record_fields.h"
#include "motion/state.h"

int g_KnifeWrap;
int g_KnifeTurns;
int g_KnifeTargetSteps;

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// How far above the plunge depth the lift axis counts as up for L31's sideways lift.
constexpr float kLiftTolerance = 0.001f;
constexpr float kFullTurn = 360.0f;
constexpr int kCommandSetAxisCounter = 1;
constexpr int kKnifeUp = 1;
constexpr int kKnifeDown = 0;
// g_KnifeSwivelMode of the blade-offset variant of the tangential mode.
constexpr int kBladeOffsetMode = 2;
constexpr char kNoAxes[] = "";
// SetOutput codes of the lift output: on (knife down) and off, with the settle dwells.
constexpr int kOutputOnSettle = 2011;
constexpr int kOutputOffSettle = 2012;
// The planner variant that lets the blade settle in the material after each plunge.
constexpr int kSettleAfterPlunge = 1;
constexpr double kPlungeSettleSeconds = 0.1;

using Point = KnifePoint;

struct Segment {
    Point end;
    float endAngle;
};

int KnifeAxis() { return g_KnifeSettings.n; }
int LiftAxis() { return g_KnifeSettings.v; }
bool HasAxis(int axis) { return axis >= 0 && axis < app::kMaxAxes; }
bool Unknown(float value) { return value == interp::kUnsetValue; }

Point StartPoint() { return KnifeStartPoint(); }
Point EndPoint(Point start) { return KnifeEndPoint(start); }
bool Incremental() { return KnifeLineIncremental(); }

float Direction(Point from, Point to) {
    const int digits = static_cast<int>(g_KnifeSettings.f);
    const double dy = RoundToDecimals(to.y, digits) - RoundToDecimals(from.y, digits);
    const double dx = RoundToDecimals(to.x, digits) - RoundToDecimals(from.x, digits);
    double angle = std::atan2(dy, dx) * kDegreesPerRadian;
    if (angle < 0.0) angle += 360.0;
    return static_cast<float>(angle);
}

float TurnToward(float from, float to) {
    int sign = 0;
    return from + AngleDifference(from, to, sign);
}

// Plans the move g_MoveTarget holds in program coordinates, at `feedMode`'s rates, also
// when a rapid line lifts the knife. `distanceMode` holds for this move only.
void RunMove(int feedMode, char distanceMode) {
    const int lineKind = g_MoveKind;
    g_MoveKind = feedMode == motion::kFeedRapid ? interp::kCodeG0 : interp::kCodeG1;
    SetFeedRate(kNoAxes, -1.0f, feedMode);
    g_DistanceModeOnce = distanceMode;
    ExecuteMove(1, 1, 1);
    g_MoveKind = lineKind;
    std::fill(g_MoveTarget, g_MoveTarget + app::kMaxAxes, interp::kUnsetValue);
}

void RunFeedMove(char distanceMode = app::kDistanceAbsolute) { RunMove(motion::kFeedNormal, distanceMode); }

void RunRapidMove() { RunMove(motion::kFeedRapid, app::kDistanceAbsolute); }

BladeOffsets GeometryAtKnifeAxis() {
    const double degrees = g_AxisPosition[KnifeAxis()];
    return BladeGeometry(degrees * kRadiansPerDegree, degrees);
}

// The blade-offset lift and plunge: the tip goes sideways by the tilted blade's travel
// over the lift height, at the up height, and back over the cut's point, rapid up there
// and at feed down into the material.
void BladeOffsetLift(bool down) {
    const Point at = StartPoint();
    const BladeOffsets blade = GeometryAtKnifeAxis();
    g_MoveTarget[0] = static_cast<float>(at.x - blade.liftX);
    g_MoveTarget[1] = static_cast<float>(at.y + blade.liftY);
    if (!down) g_MoveTarget[LiftAxis()] = g_KnifeSettings.z;
    RunRapidMove();
    if (g_LineError != 0) return;
    g_MoveTarget[0] = static_cast<float>(at.x);
    g_MoveTarget[1] = static_cast<float>(at.y);
    if (down) {
        g_MoveTarget[LiftAxis()] = g_KnifeSettings.p;
        RunFeedMove();
    } else {
        RunRapidMove();
    }
}

bool BladeOffsetMode() { return g_KnifeSwivelMode == kBladeOffsetMode && HasAxis(LiftAxis()); }

// The knife axis now stands at `angle` in every count the planner keeps.
void SetKnifeAxisPosition(float angle) {
    const int axis = KnifeAxis();
    g_AxisPosition[axis] = g_AxisSegmentEnd[axis] = angle;
    g_UnrotatedPosition[axis] = g_UnrotatedTarget[axis] = angle;
    const auto steps = static_cast<int>(angle * g_StepsPerUnit[axis]);
    g_SegmentEndSteps[axis] = g_SegmentStartSteps[axis] = steps;
}

// Keeps the angle within one turn and counts the turns passed.
float WrapAngle(float angle) {
    if (angle >= kFullTurn) {
        angle -= kFullTurn;
        --g_KnifeTurns;
        g_KnifeWrap = -1;
    } else if (angle < 0.0f) {
        angle += kFullTurn;
        ++g_KnifeTurns;
        g_KnifeWrap = 1;
    }
    return angle;
}

void MoveLiftAxis(float position) {
    g_MoveTarget[LiftAxis()] = position;
    RunFeedMove();
}

// Without a lift axis the knife is raised and lowered by an output.
void SwitchLiftOutput(int code) {
    SwitchOutput(g_KnifeSettings.c, code);
    FlushSwitchedOutputs();
    QueueDwellSeconds(g_KnifeSettings.d);
}

void KnifePlunge() {
    if (g_KnifeActive == 0 || g_KnifeSettings.state != kKnifeUp) return;
    if (BladeOffsetMode()) {
        BladeOffsetLift(true);
    } else if (g_KnifeSettings.z != 0.0f && HasAxis(LiftAxis())) {
        MoveLiftAxis(g_KnifeSettings.p);
        if (g_PlannerVariant == kSettleAfterPlunge) QueueDwellSeconds(kPlungeSettleSeconds);
    } else if (g_KnifeSettings.c != 0) {
        SwitchLiftOutput(kOutputOnSettle);
    }
    g_KnifeSettings.state = kKnifeDown;
    g_KnifeSettings.stateValue = g_AxisPosition[KnifeAxis()];
}

// Lifts, turns the knife alone to `angle` the short way, and plunges.
void KnifeRotate(float angle) {
    KnifeRaise();
    const int axis = KnifeAxis();
    const float from = Unknown(g_KnifeSettings.stateValue) ? g_AxisPosition[axis] : g_KnifeSettings.stateValue;
    const float target = TurnToward(from, angle);
    const float wrapped = WrapAngle(target);
    g_MoveTarget[axis] = target;
    RunFeedMove();
    g_KnifeWrap = 0;
    SetKnifeAxisPosition(wrapped);
    g_KnifeSettings.stateValue = wrapped;
    KnifePlunge();
}

// Where the next line goes from `from`, when the runner's peek found its point.
struct NextLeg {
    bool known;
    Point from;
    Point to;
};

NextLeg NextLegFrom(Point from) {
    const float x = g_NextMoveTarget[0];
    const float y = g_NextMoveTarget[1];
    if (Unknown(x) && Unknown(y)) return {false, from, from};
    const bool incremental = g_NextDistanceMode == app::kDistanceIncremental ||
                             (g_NextDistanceMode != app::kDistanceAbsolute && g_DistanceMode == app::kDistanceIncremental);
    if (incremental) return {true, from, {from.x + (Unknown(x) ? 0.0 : x), from.y + (Unknown(y) ? 0.0 : y)}};
    return {true, from, {Unknown(x) ? from.x : x, Unknown(y) ? from.y : y}};
}

struct BlendPlan {
    bool blend;      // the move's end turns half-way toward nextTheta
    bool refused;    // a curve run or a generated level: the knife turns over the whole move
    float nextTheta;
};

BlendPlan PlanBlend(Point end, float theta) {
    const NextLeg next = NextLegFrom(end);
    if (!next.known) return {false, false, 0.0f};
    const bool curveRun = g_LookAheadCount > 0 && LookAheadEntryAt(0).curveRadius != 0.0f;
    if (curveRun || g_LevelKind[g_JobLevel] != motion::kLevelUserFile) return {false, true, 0.0f};
    if (next.to.x == end.x && next.to.y == end.y) return {false, false, 0.0f};
    const float nextTheta = Direction(end, next.to);
    int sign = 0;
    if (std::fabs(AngleDifference(theta, nextTheta, sign)) > g_KnifeSettings.a) return {false, false, 0.0f};
    return {true, false, nextTheta};
}

bool TravelsOneStep(Point from, Point to) {
    return std::fabs(to.x - from.x) * g_StepsPerUnit[0] >= 1.0 || std::fabs(to.y - from.y) * g_StepsPerUnit[1] >= 1.0;
}

void RunKnifeSegments(Point start, const Segment* segments, int count) {
    const int axis = KnifeAxis();
    Point from = start;
    for (int index = 0; index < count && g_LineError == 0; ++index) {
        const Segment& segment = segments[index];
        if (!TravelsOneStep(from, segment.end)) continue;
        const float wrapped = WrapAngle(segment.endAngle);
        g_KnifeSettings.stateValue = wrapped;
        g_MoveTarget[0] = static_cast<float>(segment.end.x);
        g_MoveTarget[1] = static_cast<float>(segment.end.y);
        if (g_KnifeSettings.t == 0) {
            g_MoveTarget[axis] = segment.endAngle;
        } else {
            SetKnifeAxisPosition(wrapped);
            g_KnifeTargetSteps = static_cast<int>(wrapped * g_StepsPerUnit[axis]);
        }
        RunFeedMove();
        if (g_KnifeWrap != 0) {
            g_KnifeWrap = 0;
            SetKnifeAxisPosition(wrapped);
        }
        from = segment.end;
    }
}

}  // namespace

double RoundToDecimals(double value, int decimals) {
    if (decimals <= 0) return value;
    const double whole = std::trunc(value);
    const double scale = std::pow(10.0, decimals);
    return whole + std::round((value - whole) * scale) / scale;
}

void KnifeRaise() {
    if (g_KnifeActive == 0 || g_KnifeSettings.state == kKnifeUp) return;
    g_KnifeSettings.state = kKnifeUp;
    g_KnifeSettings.stateValue = interp::kUnsetValue;
    if (BladeOffsetMode()) {
        BladeOffsetLift(false);
    } else if (g_KnifeSettings.z != 0.0f && HasAxis(LiftAxis())) {
        MoveLiftAxis(g_KnifeSettings.z);
    } else if (g_KnifeSettings.c != 0) {
        SwitchLiftOutput(kOutputOffSettle);
    }
    if (g_KnifeSettings.u == 0 || g_KnifeTurns == 0) return;
    const int axis = KnifeAxis();
    g_MoveTarget[axis] = static_cast<float>(g_KnifeTurns) * kFullTurn;
    RunFeedMove(app::kDistanceIncremental);
    g_KnifeTurns = 0;
    float angle = std::fmod(g_AxisPosition[axis], kFullTurn);
    if (angle < 0.0f) angle += kFullTurn;
    SetKnifeAxisPosition(angle);
    g_KnifeSettings.stateValue = angle;
    QueueCommandRecord(kCommandSetAxisCounter, axis, g_SegmentEndSteps[axis], 0, 0, 0, DisplayWritePosition());
}

void KnifeMove() {
    if (!HasAxis(KnifeAxis())) return;
    const Point start = StartPoint();
    const Point end = EndPoint(start);
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    if (dx == 0.0 && dy == 0.0) return;
    const float theta = Direction(start, end);
    int sign = 0;
    const float from = g_KnifeSettings.stateValue;
    if (Unknown(from) || std::fabs(AngleDifference(from, theta, sign)) > g_KnifeSettings.a) {
        KnifeRotate(theta);
        if (g_LineError != 0) return;
    }
    KnifePlunge();
    if (g_LineError != 0) return;
    const BlendPlan plan = PlanBlend(end, theta);
    const float alpha = g_KnifeSettings.stateValue;
    const double length = std::hypot(dx, dy);
    const double blend = g_KnifeSettings.l;
    const float turned = TurnToward(alpha, theta);
    // Half-way from `angle` toward the next line's direction.
    const auto halfTowardNext = [&](float angle) {
        int unused = 0;
        return angle + AngleDifference(angle, plan.nextTheta, unused) / 2.0f;
    };
    const auto at = [&](double share) { return Point{start.x + share * dx, start.y + share * dy}; };
    Segment segments[3];
    int count = 0;
    if (plan.blend) {
        if (length < blend) {
            segments[count++] = {end, halfTowardNext(alpha)};
        } else if (length < 3.0 * blend) {
            segments[count++] = {at(0.5), turned};
            segments[count++] = {end, halfTowardNext(turned)};
        } else {
            segments[count++] = {at(blend / length), turned};
            segments[count++] = {at(1.0 - blend / length), turned};
            segments[count++] = {end, halfTowardNext(turned)};
        }
    } else if (length < blend || plan.refused) {
        segments[count++] = {end, turned};
    } else {
        segments[count++] = {at(blend / length), turned};
        segments[count++] = {end, turned};
    }
    RunKnifeSegments(start, segments, count);
    std::fill(g_MoveTarget, g_MoveTarget + app::kMaxAxes, interp::kUnsetValue);
}

float KnifeAngleToTarget() {
    const NextLeg next = NextLegFrom(EndPoint(StartPoint()));
    if (!next.known) return interp::kUnsetValue;
    const float angle = Direction(next.from, next.to);
    const int axis = KnifeAxis();
    if (!HasAxis(axis)) return angle;
    g_MoveTarget[axis] = Incremental() ? angle - g_AxisPosition[axis] : angle;
    g_KnifeSettings.stateValue = angle;
    return angle;
}

void KnifeLiftOffset() {
    const int lift = LiftAxis();
    if (!HasAxis(lift) || !HasAxis(KnifeAxis())) return;
    const float height = g_AxisPosition[lift] - g_WorkOffset[lift] - g_LocalOffset[lift];
    if (height > g_KnifeSettings.p + kLiftTolerance) return;
    const Point at = StartPoint();
    const BladeOffsets blade = GeometryAtKnifeAxis();
    g_MoveTarget[0] = static_cast<float>(at.x - blade.liftX + blade.tipX);
    g_MoveTarget[1] = static_cast<float>(at.y + blade.liftY + blade.tipY);
    g_MoveTarget[lift] = g_KnifeSettings.z;
    RunRapidMove();
}

void StoreKnifeRecordWords(void* record) {
    // Only a cut carries the knife's words: the turn of a rapid is an ordinary axis move.
    if (g_MoveKind != interp::kCodeG1) {
        Store(record, rec::KnifeWrap, 0);
        Store(record, rec::KnifeActive, 0);
        return;
    }
    const bool knife = g_KnifeActive != 0 || g_KnifeSwivelMode != 0;
    const bool following = g_KnifeActive != 0 && g_KnifeSettings.t != 0 && g_KnifeSettings.state == kKnifeDown;
    Store(record, rec::KnifeWrap, knife ? g_KnifeWrap : 0);
    Store(record, rec::KnifeActive, following ? 1 : 0);
    if (following) Store(record, rec::KnifeTarget, g_KnifeTargetSteps);
}

void ForgetKnifeState() {
    g_KnifeSettings.state = -1;
    g_KnifeSettings.stateValue = interp::kUnsetValue;
    if (g_KnifeSettings.s != 0) {
        g_KnifeActive = 0;
        if (g_KnifeSwivelMode == kBladeOffsetMode) g_KnifeSwivelMode = 0;
    }
    if (g_KnifeGeometry.s != 0) g_KnifeSwivelMode = 0;
}

void ResetKnifeMove() { g_KnifeWrap = g_KnifeTurns = g_KnifeTargetSteps = 0; }
