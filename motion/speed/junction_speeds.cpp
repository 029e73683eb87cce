// The junction between the previous record and a new move record: the move's
// acceleration and cruise speed, the limit on each axis's speed change at the corner, and
// the end and start speeds the two records meet at.
//
// Two methods ("VMATCH=" variant): the first limits each axis's jump by its acceleration
// (scaled by the corner factor between feed moves); the second by its configured jump
// speed. Each has a clamp mode and an iterative mode that scales the whole entry (or
// exit) vector of a record until no axis jumps more than its limit.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_motion.h"
#include "motion/motion_queue.h"
#include "motion/planner_mode.h"
#include "motion/speed/ramp.h"
#include "data/shared/record_fields.h"
#include "motion/speed/speed_planning.h"
#include "motion/state.h"

namespace {

constexpr int kAxes = app::kMaxAxes;
// Passes of the iterative mode; each scales a vector by the match threshold or less, so
// real speeds settle long before this.
constexpr int kMaxMatchPasses = 10'000;

struct JunctionLimits {
    int jump[kAxes];
    int term[kAxes];  // first method: the acceleration the step of each axis is taken from
};

bool SecondMethod() { return g_PlannerVariant == 1; }

JunctionLimits ComputeLimits(bool bothFeed) {
    JunctionLimits limits{};
    for (int p = 0; p < kAxes; ++p) {
        if (SecondMethod()) {
            limits.jump[p] = bothFeed ? g_AxisJumpSpeed[p] : motion::kMinStepRate;
            continue;
        }
        limits.term[p] = bothFeed ? static_cast<int>(g_AxisAccel[p] * g_CornerFactor[p]) : g_AxisAccel[p];
        limits.jump[p] = std::max(g_AxisJumpSpeed[p],
                                  static_cast<int>(std::sqrt(static_cast<double>(std::max(limits.term[p], 0)))));
    }
    return limits;
}

// Step of an axis's speed change the iterative mode allows.
int AxisStep(const JunctionLimits& limits, int p, int e, int x, int pass) {
    const int slower = std::min(std::abs(e), std::abs(x));
    if (!SecondMethod()) return std::max(1, limits.term[p] / std::max(limits.jump[p], slower));
    const int base = std::max(motion::kMinStepRate, slower);
    if (pass == 0) return std::max(1, g_AxisAccel[p] / base);
    const float factor = g_CornerFactor[p];
    if (factor == 0.0f) return g_AxisCornerSpeed[p];
    const double step = std::min(std::max(1.0, static_cast<double>(factor) * g_AxisAccel[p] / base),
                                 static_cast<double>(g_AxisCornerSpeed[p]) * factor);
    return static_cast<int>(step);
}

// The axes that move on either side of the junction. A speed of 0 stays 0 when scaled,
// so the passes, a dozen or more at a gentle corner, need look at no other axis.
struct MovingAxes {
    int axis[kAxes]{};
    int count = 0;
};

MovingAxes FindMovingAxes(const int* entry, const int* exit) {
    MovingAxes moving;
    for (int p = 0; p < kAxes; ++p) {
        if (entry[p] != 0 || exit[p] != 0) moving.axis[moving.count++] = p;
    }
    return moving;
}

void Scale(int* speeds, const MovingAxes& moving, double factor) {
    for (int k = 0; k < moving.count; ++k) {
        const int p = moving.axis[k];
        speeds[p] = static_cast<int>(factor * speeds[p]);
    }
}

void MatchIteratively(const JunctionLimits& limits, int* entry, int* exit) {
    const double threshold = g_MatchThreshold;
    const MovingAxes moving = FindMovingAxes(entry, exit);
    for (int pass = 0; pass < kMaxMatchPasses; ++pass) {
        double sE = 1.0;
        double sX = 1.0;
        for (int k = 0; k < moving.count; ++k) {
            const int p = moving.axis[k];
            const int e = entry[p];
            const int x = exit[p];
            if (e == 0 && x == 0) continue;
            const double step = AxisStep(limits, p, e, x, pass);
            const double jump = limits.jump[p];
            const bool sameSign = (e >= 0 && x >= 0) || (e <= 0 && x <= 0);
            const double reach = sameSign ? 0.0 : std::max(step / 2.0, jump);
            if (std::abs(e) > std::abs(x)) {
                const double allowed = sameSign ? std::max(jump, std::abs(x) + step) : reach;
                sE = std::min(sE, allowed / std::abs(e));
            } else if (x != 0) {
                const double allowed = sameSign ? std::max(jump, std::abs(e) + step) : reach;
                sX = std::min(sX, allowed / std::abs(x));
            }
        }
        const bool scaleEntry = sE < threshold;
        const bool scaleExit = sX < threshold;
        if (!scaleEntry && !scaleExit) return;
        if (SecondMethod()) {
            // One side a pass: the entry when it is the gentler scale, else the exit.
            if (scaleEntry && (sE > sX || !scaleExit)) {
                Scale(entry, moving, sE);
            } else {
                Scale(exit, moving, sX);
            }
            continue;
        }
        if (scaleEntry) Scale(entry, moving, sE);
        if (scaleExit) Scale(exit, moving, sX);
    }
}

void MatchJunction(const JunctionLimits& limits, int mode) {
    int* entry = g_CurrentPlan.entrySpeed;
    int* exit = g_PreviousPlan.exitSpeed;
    if (mode == motion::kPlannerClamp) {
        for (int p = 0; p < kAxes; ++p) {
            const int limit = SecondMethod() ? motion::kMinStepRate : limits.jump[p];
            entry[p] = std::clamp(entry[p], -limit, limit);
            exit[p] = std::clamp(exit[p], -limit, limit);
        }
    } else if (mode == motion::kPlannerIterative) {
        MatchIteratively(limits, entry, exit);
    }
}

// The share of the leading axis's acceleration every other moving axis can follow.
int LeadingAcceleration(int lead) {
    double share = 1.0;
    for (int p = 0; p < kAxes; ++p) {
        if (p == lead || g_CurrentPlan.steps[p] == 0) continue;
        const double needed = static_cast<double>(g_AxisAccel[lead]) * g_CurrentPlan.steps[p] / g_CurrentPlan.steps[lead];
        if (needed > 0.0) share = std::min(share, g_AxisAccel[p] / needed);
    }
    return share < 1.0 ? static_cast<int>(share * g_AxisAccel[lead]) : g_AxisAccel[lead];
}

int AtLeastMinRate(int speed) { return std::max(std::abs(speed), motion::kMinStepRate); }

}  // namespace

void PlanJunctionSpeeds() {
    void* current = CurrentMotionRecord();
    void* previous = PreviousMotionRecord();
    const int lead = g_CurrentPlan.leadingAxis;
    Store(current, rec::Accel, LeadingAcceleration(lead));
    Store(current, rec::CruiseSpeed,
          TickRate(g_CurrentPlan, std::max(std::abs(g_CurrentPlan.entrySpeed[lead]), std::abs(g_CurrentPlan.exitSpeed[lead]))));

    const std::uint8_t kind = Load(current, rec::Kind);
    const bool toSwitches = kind == kRecordMoveToSwitches || kind == kRecordMoveToLimit;
    const int mode = toSwitches ? motion::kPlannerClamp : g_PlannerMode;
    const bool bothFeed = g_CurrentPlan.feedLimited != 0 && g_PreviousPlan.feedLimited != 0;
    MatchJunction(ComputeLimits(bothFeed), mode);

    // A released record keeps its end speed; only a planned one takes the junction's.
    const bool previousPlanned = Load(previous, rec::State) == kRecordPlanned;
    int previousEnd = motion::kMinStepRate;
    int start = motion::kMinStepRate;
    if (Load(previous, rec::CruiseSpeed) > motion::kMinStepRate) {
        const int previousLead = std::min<int>(g_PreviousPlan.leadingAxis, kAxes - 1);
        previousEnd = AtLeastMinRate(TickRate(g_PreviousPlan, std::abs(g_PreviousPlan.exitSpeed[previousLead])));
        start = AtLeastMinRate(TickRate(g_CurrentPlan, std::abs(g_CurrentPlan.entrySpeed[lead])));
    }
    // Speeds are tick rates of each record's leading axis, and the engine's tick rate
    // cannot jump at a record boundary: its limiter lets it rise by at most MaxSpeedStep a
    // tick and fall by about Accel / v. Where the leading axis changes, or the iterative
    // match leaves one side a step above the other, the engine would lag its ramp for the
    // whole record. So the two records meet at the lower speed; a released record's end
    // speed no longer changes, and the move starts no faster than that.
    if (previousPlanned) {
        previousEnd = std::min(previousEnd, start);
        start = previousEnd;
        Store(previous, rec::EndSpeed, previousEnd);
    } else {
        start = std::min<int>(start, std::max<int>(Load(previous, rec::EndSpeed), motion::kMinStepRate));
    }
    Store(current, rec::StartSpeed, start);
}
