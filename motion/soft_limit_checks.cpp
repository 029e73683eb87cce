// The checks against the soft limits and boundaries: a planned move, the vertical clamp,
// the distance to the nearest fence and the height axis's jog target.
#include <algorithm>
#include <cstdint>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "motion/move_segment.h"
#include "motion/segment_positions.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "motion/state.h"
#include "motion/step_count.h"

namespace {

// Tests and limits moves against each axis's fences, in whole steps except in DistanceToLimit,
// which answers in program units. CheckSoftLimits runs CheckAxisFences on the moving axes and
// reports a code, while ClampVerticalToLimits rewrites the planned end in the segment tables
// instead. Both need step tables that match the current steps per unit and work offsets. Where a
// step end is checked or clamped, the soft limit comes first and the boundary second, so a
// boundary code replaces a soft one.
constexpr float kUnset = app::kUnsetFloat;
constexpr float kJogReachUnits = 1000.0f;

bool Vertical(int axis) { return g_AxisKinds[axis] == app::kAxisKindVertical; }
// While this option is on, CheckAxisFences skips the vertical axes, because ClampVerticalToLimits
// shortens their moves instead of having them reported.
bool VerticalClamp() { return g_SoftLimitOption != 0; }

// A move may end beyond a fence only when it comes back toward the range (or stays) and
// did not start beyond the other fence. 0 no hit, -1 low, +1 high.
int FenceHit(std::int64_t start, std::int64_t end, std::int64_t low, std::int64_t high) {
    // With low at 0, a move from -50 to -20 passes because it heads back, and one from -20 to -50
    // hits. A start above high hits too, since that move crosses the whole range. Ending exactly
    // on a fence is inside.
    if (end < low) return start > high || end < start ? -1 : 0;
    if (end > high) return start < low || end > start ? 1 : 0;
    return 0;
}

// The end pulled back to a fence it passes on its way out; the end unchanged otherwise.
std::int64_t ClampToFence(std::int64_t start, std::int64_t end, std::int64_t low, std::int64_t high) {
    // The second comparison reduces to end < start, so this clamps in the cases where FenceHit
    // reports. The differences are taken in 64 bits because two far-apart 32-bit step values can
    // overflow 32.
    if (end < low && (high < start || low - start < low - end)) return low;
    if (end > high && (start < low || start - high < end - high)) return high;
    return end;
}

}  // namespace

// On a result of 0, side keeps whatever the caller put there. Both ends go through the same
// truncation, so they compare exactly with the step tables.
int CheckAxisFences(int a, float start, float end, int& side) {
    if (a < 0 || a >= motion::kLimitAxes) return 0;
    const std::int32_t endSteps = motion::TruncateSteps(end * g_StepsPerUnit[a]);
    const std::int32_t startSteps = motion::TruncateSteps(start * g_StepsPerUnit[a]);
    int code = 0;
    if (g_SoftLimitsOn != 0 && !(Vertical(a) && VerticalClamp())) {
        if (const int hit = FenceHit(startSteps, endSteps, g_SoftLimitLowSteps[a], g_SoftLimitHighSteps[a])) {
            // For axis 2 a soft low hit gives 2 * 2 + 1 = 5, and a boundary low hit below gives 2
            // * 2 + 21 = 25.
            code = 2 * a + (hit < 0 ? motion::kSoftLowCode : motion::kSoftHighCode);
            side = hit;
        }
    }
    // A vertical axis with a zero work offset has no boundary check, but its soft limit still
    // applies.
    const bool skipBoundary = Vertical(a) && (g_WorkOffset[a] == 0.0f || VerticalClamp());
    if (g_BoundariesOn != 0 && !skipBoundary) {
        if (const int hit = FenceHit(startSteps, endSteps, g_BoundaryLowSteps[a], g_BoundaryHighSteps[a])) {
            code = 2 * a + (hit < 0 ? motion::kBoundaryLowCode : motion::kBoundaryHighCode);
            side = hit;
        }
    }
    return code;
}

// The loop does not stop at a hit, so the highest-numbered axis that hits is the one reported.
// Without a hit, axis and side stay untouched.
int CheckSoftLimits(int& axis, int& side) {
    int code = 0;
    for (int a = 0; a < motion::kLimitAxes; ++a) {
        if (g_StepDelta[a] == 0) continue;
        int hitSide = 0;
        if (const int hit = CheckAxisFences(a, g_AxisPosition[a], g_AxisSegmentEnd[a], hitSide)) {
            code = hit;
            axis = a;
            side = hitSide;
        }
    }
    return code;
}

void ClampVerticalToLimits() {
    if (!VerticalClamp()) return;
    for (int a = 0; a < motion::kLimitAxes; ++a) {
        if (!Vertical(a)) continue;
        const std::int64_t start = g_SegmentStartSteps[a];
        std::int64_t end = g_SegmentEndSteps[a];
        if (g_SoftLimitsOn != 0) end = ClampToFence(start, end, g_SoftLimitLowSteps[a], g_SoftLimitHighSteps[a]);
        if (g_BoundariesOn != 0 && g_WorkOffset[a] != 0.0f) {
            // Starts from the end the soft limit may already have pulled back, so the boundary can
            // shorten the move further.
            end = ClampToFence(start, end, g_BoundaryLowSteps[a], g_BoundaryHighSteps[a]);
        }
        // An end that was not clamped keeps its planned float value, which dividing truncated
        // steps would make coarser.
        if (end == g_SegmentEndSteps[a]) continue;
        g_SegmentEndSteps[a] = static_cast<int>(end);
        g_AxisSegmentEnd[a] = static_cast<float>(end) / g_StepsPerUnit[a];
    }
}

// The result is the coordinate of the fence, not a length measured from the current position.
float DistanceToLimit(int axis, int direction, int& kind) {
    kind = motion::kLimitKindNone;
    if (axis < 0 || axis >= motion::kLimitAxes) return direction <= 0 ? -kUnset : kUnset;
    const float work = g_WorkOffset[axis];
    const float local = g_LocalOffset[axis];
    // The unset mark must not be shifted: 1e8 less an offset would no longer equal kUnset and
    // would pass for a real fence. A low fence also stores +1e8 for none and becomes -1e8 here.
    auto shifted = [](float value, float shift, float none) { return value == kUnset ? none : value - shift; };
    // A zero work offset drops only the low boundary of a vertical axis here; the high one still
    // counts.
    const bool lowBoundaryCounts = !Vertical(axis) || work != 0.0f;
    float softLow = -kUnset, softHigh = kUnset, boundLow = -kUnset, boundHigh = kUnset;
    if (g_SoftLimitsOn != 0) {
        // Soft limits are machine values, so both offsets come off: a high limit of 100 with work
        // 30 and local 5 gives 65. Boundaries are already relative to the work offset and lose
        // only the local one.
        softLow = shifted(g_SoftLimitLow[axis], work + local, -kUnset);
        softHigh = shifted(g_SoftLimitHigh[axis], work + local, kUnset);
    }
    if (g_BoundariesOn != 0) {
        if (lowBoundaryCounts) boundLow = shifted(g_BoundaryLow[axis], local, -kUnset);
        boundHigh = shifted(g_BoundaryHigh[axis], local, kUnset);
    }
    if (direction <= 0) {
        // The inner fence is reached first, hence the larger low value and the smaller high one.
        // On a tie the kind is soft.
        if (softLow != -kUnset && softLow >= boundLow) {
            kind = motion::kLimitKindSoft;
        } else if (boundLow != -kUnset) {
            kind = motion::kLimitKindBoundary;
        }
        return std::max(softLow, boundLow);
    }
    if (softHigh != kUnset && softHigh <= boundHigh) {
        kind = motion::kLimitKindSoft;
    } else if (boundHigh != kUnset) {
        kind = motion::kLimitKindBoundary;
    }
    return std::min(softHigh, boundHigh);
}

int JogLimitTarget(int& direction, float target) {
    if (g_SharedMemory == nullptr) return 0;
    const int h = Load(g_SharedMemory, shm::HeightAxis);
    if (h < 0 || h >= app::kMaxAxes) return 0;
    const float perUnit = g_StepsPerUnit[h];
    std::int64_t steps = 0;
    if (target != kUnset) {
        steps = motion::TruncateSteps(perUnit * (target + g_LocalOffset[h] + g_WorkOffset[h]));
        // A target equal to the current position counts as downward, so direction leaves here as 1
        // or -1.
        direction = steps > LockedLoad(g_SharedMemory, shm::AxisPosition, h) ? 1 : -1;
    } else if (direction == 0) {
        LockedStore(g_SharedMemory, shm::HeightTargetValid, 0);
        return 0;
    } else {
        // The reach becomes an absolute step target, not one added to the current position. At 400
        // steps per unit it is 400000 steps either way before the fences cut it.
        const std::int32_t reach = motion::TruncateSteps(perUnit * kJogReachUnits);
        steps = direction < 0 ? -reach : reach;
    }
    if (h < motion::kLimitAxes && g_SoftLimitsOn != 0) {
        steps = direction < 0 ? std::max<std::int64_t>(steps, g_SoftLimitLowSteps[h])
                              : std::min<std::int64_t>(steps, g_SoftLimitHighSteps[h]);
    }
    if (h < motion::kLimitAxes && g_BoundariesOn != 0) {
        const std::int64_t fence = direction < 0 ? g_BoundaryLowSteps[h] : g_BoundaryHighSteps[h];
        // A boundary at exactly 0 steps is passed over and leaves the target as it was.
        if (fence != 0) steps = direction < 0 ? std::max(steps, fence) : std::min(steps, fence);
    }
    // The target is stored before its valid word, and both inside one locked call, so that the
    // pair changes together.
    RunUnderInterruptLock([&] {
        Store(g_SharedMemory, shm::HeightTarget, static_cast<std::int32_t>(steps));
        Store(g_SharedMemory, shm::HeightTargetValid, 1);
    });
    return 1;
}
