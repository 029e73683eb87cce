// Extents, distances and the time estimate of a pass that plans without moving.
#include "motion/job_statistics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "interp/motion_codes.h"
#include "motion/feed_rate.h"
#include "motion/move_target.h"
#include "motion/segment_positions.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"

// Adds up how far a planned job travels, how long it may take and which positions it reaches,
// without moving the machine. ResetJobStatistics sets the starting point; RecordMoveExtents then
// takes each move's end and hands the move to EstimateJob, which sends it to the straight or the
// arc calculation. Both calculations measure from g_AxisPosition to g_AxisSegmentEnd, so they must
// run before the position is advanced to the end of the move.
JobStatistics g_JobStatistics;

namespace {

constexpr int kMoveKindMachine = 53;  // G53
constexpr float kUnset = 1e8f;
constexpr double kFullTurn = 2.0 * std::numbers::pi;
// Straight moves run slower than their feed on average: ramps and corners.
constexpr double kStraightTimeFactor = 1.5;

int AxisCount() { return std::clamp(GetAxisCount(), 0, app::kMaxAxes); }

// A machine position of 120 with a work offset of 100 and a local offset of 5 gives program
// position 15.
AxisFigure FigureAt(int axis, float machine) {
    return {machine, machine - g_WorkOffset[axis] - g_LocalOffset[axis]};
}

bool AxisPresent(int axis) {
    // Without shared memory the configured axis count decides.
    if (g_SharedMemory == nullptr) return axis < AxisCount();
    return Load(g_SharedMemory, shm::AxisPresent, axis) != 0;
}

// Rapid and straight feed moves: the length over every axis, at the slowest rate of the
// axes that move; a move that moves no axis adds nothing.
void AddStraightMove(bool rapid) {
    const int mode = rapid ? motion::kFeedRapid : motion::kFeedNormal;
    double sum = 0.0;
    double slowest = 0.0;
    bool moving = false;
    for (int axis = 0; axis < AxisCount(); ++axis) {
        const double delta = static_cast<double>(g_AxisSegmentEnd[axis]) - g_AxisPosition[axis];
        if (delta == 0.0) continue;
        sum += delta * delta;
        const double rate = g_StoredAxisFeed[mode][axis];
        // The first moving axis sets the rate outright; taking the minimum against the initial 0
        // would keep it at 0.
        slowest = moving ? std::min(slowest, rate) : rate;
        moving = true;
    }
    if (!moving) return;
    const double length = std::sqrt(sum);
    (rapid ? g_JobStatistics.rapidDistance : g_JobStatistics.feedDistance) += length;
    // Travels of 30 and 40 at feeds of 600 and 300 give length 50 at 5 units per second: 10 s,
    // times 1.5 is 15 s. With a slowest rate of 0 the distance counts but no time is added.
    if (slowest > 0.0) g_JobStatistics.timeEstimateS += static_cast<float>(length / (slowest / 60.0) * kStraightTimeFactor);
}

double CentreOf(int axis) {
    const float word = g_MoveTarget[motion::kTargetCentreI + axis];
    // In this mode the word is a program coordinate and needs the offsets; otherwise it is a
    // distance from the start. A missing word puts the centre at the start's coordinate in both
    // modes.
    if (g_ArcCentreMode != 0) {
        if (word == kUnset) return g_AxisPosition[axis];
        return static_cast<double>(word) + g_LocalOffset[axis] + g_WorkOffset[axis];
    }
    return g_AxisPosition[axis] + (word == kUnset ? 0.0 : word);
}

// The arc's own sweep, 0 to 2 pi in its direction: a clockwise arc turns from the start's
// angle down to the end's.
double Sweep(double startAngle, double endAngle, bool clockwise) {
    double sweep = clockwise ? startAngle - endAngle : endAngle - startAngle;
    sweep = std::fmod(sweep, kFullTurn);
    // From a quarter turn to angle 0 the clockwise sweep is a quarter turn, while
    // counter-clockwise it is first negative and becomes three quarters. Equal angles give a full
    // turn.
    if (sweep <= 0.0) sweep += kFullTurn;
    return sweep;
}

void AddArc(bool clockwise) {
    const bool iGiven = g_MoveTarget[motion::kTargetCentreI] != kUnset;
    const bool jGiven = g_MoveTarget[motion::kTargetCentreI + 1] != kUnset;
    const double cx = CentreOf(0);
    const double cy = CentreOf(1);
    // These vectors point from the arc to its centre. Start and end are both turned by half a turn
    // that way, so the sweep between them is unchanged.
    const double sx = cx - g_AxisPosition[0];
    const double sy = cy - g_AxisPosition[1];
    const double ex = cx - g_AxisSegmentEnd[0];
    const double ey = cy - g_AxisSegmentEnd[1];
    if (sx == ex && sy == ey && !iGiven && !jGiven) return;
    const double sweep = Sweep(std::atan2(sy, sx), std::atan2(ey, ex), clockwise);
    g_JobStatistics.arcRun += sweep * std::hypot(ex, ey);
}

// The gathered arc run at the plane axes' rate, with a ramp up and down at the feed
// acceleration of the slower axis.
void CloseArcRun() {
    const double run = g_JobStatistics.arcRun;
    int slower = -1;
    double v = 0.0;
    for (int axis = 0; axis < std::min(2, AxisCount()); ++axis) {
        // An axis without a step scale would divide by zero. If neither axis has one, the run adds
        // distance but no time.
        if (g_StepsPerUnit[axis] == 0.0f) continue;
        const double rate = g_AxisFeedRate[axis] / static_cast<double>(g_StepsPerUnit[axis]);
        if (slower < 0 || rate < v) {
            slower = axis;
            v = rate;
        }
    }
    const double a = slower >= 0 ? g_AxisFeedAccel[slower] / 60.0 : 0.0;
    if (run > 0.0 && v > 0.0 && a > 0.0) {
        double ramp = v * v / (2.0 * a);
        double cruise = 0.0;
        // With speed 10 and acceleration 5 each ramp needs 10 units. A run of 60 cruises for 40,
        // taking 4 s plus 4 s of ramps; a run of 10 never reaches full speed and splits into two
        // ramps of 5.
        if (run < 2.0 * ramp) {
            ramp = run / 2.0;
        } else {
            cruise = run - 2.0 * ramp;
        }
        g_JobStatistics.timeEstimateS += static_cast<float>(cruise / v + 2.0 * std::sqrt(2.0 * ramp / a));
    }
    g_JobStatistics.arcDistance += run;
    // Without this the next close would count the same length again.
    g_JobStatistics.arcRun = 0.0;
}

bool ArcKind(int kind) { return kind == interp::kCodeG2 || kind == interp::kCodeG3; }

}  // namespace

void ClearJobStatistics() { g_JobStatistics = {}; }

void ResetJobStatistics() {
    g_JobStatistics = {};
    // Starting from the current position keeps a false 0 out of the extents of a job that stays
    // between 100 and 150.
    for (int axis = 0; axis < AxisCount(); ++axis) {
        const AxisFigure here = FigureAt(axis, g_AxisPosition[axis]);
        g_JobStatistics.minimum[axis] = g_JobStatistics.maximum[axis] = here;
        g_JobStatistics.start[axis] = g_JobStatistics.last[axis] = here;
    }
}

void RecordMoveExtents() {
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        if (!AxisPresent(axis)) continue;
        const AxisFigure end = FigureAt(axis, g_AxisSegmentEnd[axis]);
        AxisFigure& low = g_JobStatistics.minimum[axis];
        AxisFigure& high = g_JobStatistics.maximum[axis];
        // Machine and program limits are tracked separately, since an offset change during the job
        // can put them at different moves.
        low = {std::min(low.machine, end.machine), std::min(low.program, end.program)};
        high = {std::max(high.machine, end.machine), std::max(high.program, end.program)};
        g_JobStatistics.last[axis] = end;
    }
    EstimateJob(ArcKind(g_MoveKind));
}

double EstimateJob(bool closeArcRun) {
    const int kind = g_MoveKind;
    if (ArcKind(kind)) {
        AddArc(kind == interp::kCodeG2);
        // Arcs left open gather into one run that gets a single pair of ramps when it is closed. A
        // straight move ignores the flag and leaves an open run as it is.
        if (closeArcRun) CloseArcRun();
    } else {
        AddStraightMove(kind == interp::kCodeG0 || kind == kMoveKindMachine);
    }
    // An arc run that is still open is missing from this total until it is closed.
    g_JobStatistics.totalDistance =
        g_JobStatistics.rapidDistance + g_JobStatistics.feedDistance + g_JobStatistics.arcDistance;
    return g_JobStatistics.totalDistance;
}
