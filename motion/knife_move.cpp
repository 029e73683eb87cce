// The tangential knife: cuts with the blade kept tangent to the path.
//
// A move is cut into at most two pieces: the knife turns toward the new direction over
// the first blend length and holds it for the rest. A turn larger than the knife may take
// in the material lifts it, turns it in the air and plunges it again.
#include "motion/knife_move.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/settings/settings_axes.h"
#include "app/settings/settings_motion.h"
#include "app/settings/settings_runtime.h"
#include "app/settings/settings_tools.h"
#include "app/settings/settings_workmodes.h"
#include "app/state/axis_positions.h"
#include "interp/motion_codes.h"
#include "interp/state.h"
#include "motion/display/display_queue.h"
#include "motion/feed_rate.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/output_switch.h"
#include "motion/record_writers.h"
#include "motion/segment_positions.h"
#include "motion/shared/controller_access.h"
#include "motion/shared/record_fields.h"
#include "motion/state.h"

int g_KnifeWrap;
int g_KnifeTurns;
int g_KnifeTargetSteps;

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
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

struct Point {
    double x;
    double y;
};

struct Segment {
    Point end;
    float endAngle;
};

int KnifeAxis() { return g_KnifeSettings.n; }
int LiftAxis() { return g_KnifeSettings.v; }
bool HasAxis(int axis) { return axis >= 0 && axis < app::kMaxAxes; }
bool Unknown(float value) { return value == interp::kUnsetValue; }

Point StartPoint() {
    return {static_cast<double>(g_AxisPosition[0]) - g_WorkOffset[0] - g_LocalOffset[0],
            static_cast<double>(g_AxisPosition[1]) - g_WorkOffset[1] - g_LocalOffset[1]};
}

bool Incremental() {
    if (g_DistanceModeOnce != 0) return g_DistanceModeOnce == app::kDistanceIncremental;
    return g_DistanceMode == app::kDistanceIncremental;
}

Point EndPoint(Point start) {
    const float x = g_CommandValues[0];
    const float y = g_CommandValues[1];
    if (Incremental()) return {start.x + (Unknown(x) ? 0.0 : x), start.y + (Unknown(y) ? 0.0 : y)};
    return {Unknown(x) ? start.x : x, Unknown(y) ? start.y : y};
}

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

// Plans the move g_MoveTarget holds in program coordinates at feed, also when a rapid
// line lifts the knife. `distanceMode` holds for this move only.
void RunFeedMove(char distanceMode = app::kDistanceAbsolute) {
    const int lineKind = g_MoveKind;
    g_MoveKind = interp::kCodeG1;
    SetFeedRate(kNoAxes, -1.0f, motion::kFeedNormal);
    g_DistanceModeOnce = distanceMode;
    ExecuteMove(1, 1, 1);
    g_MoveKind = lineKind;
    std::fill(g_MoveTarget, g_MoveTarget + app::kMaxAxes, interp::kUnsetValue);
}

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
    if (g_KnifeSettings.z != 0.0f && HasAxis(LiftAxis())) {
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
    if (g_KnifeSettings.z != 0.0f && HasAxis(LiftAxis())) {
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
    // The blade-offset lifts and plunges are not built yet.
    if (g_KnifeSwivelMode != 0) {
        g_LineError = interp::kErrorNotImplemented;
        return;
    }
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
    const float alpha = g_KnifeSettings.stateValue;
    const double length = std::hypot(dx, dy);
    const double blend = g_KnifeSettings.l;
    Segment segments[2];
    int count = 0;
    if (length < blend) {
        segments[count++] = {end, TurnToward(alpha, theta)};
    } else {
        const double k = blend / length;
        segments[count++] = {{start.x + k * dx, start.y + k * dy}, TurnToward(alpha, theta)};
        segments[count++] = {end, segments[0].endAngle};
    }
    RunKnifeSegments(start, segments, count);
    std::fill(g_MoveTarget, g_MoveTarget + app::kMaxAxes, interp::kUnsetValue);
}

void StoreKnifeRecordWords(void* record) {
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
