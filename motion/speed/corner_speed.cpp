// The corner speed factor: how far the junction speed of a feed move may rise, from how
// sharply the path turns at its start.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_motion.h"
#include "data/state/axis_positions.h"
#include "motion/linear_planner.h"
#include "motion/move_segment.h"
#include "motion/segment_positions.h"

// Compares the leg being planned with the one before it and turns the angle between them into a
// speed factor for each axis. CornerSpeedFactor measures the sharpest turn among the enabled
// groups, scales the base factors by it and then moves the stored ends on by one move. It
// therefore has to run once per planned move, after the segment end and step deltas are set.
// ResetCornerHistory starts the history again from the current position.
CornerGroup g_CornerGroups[motion::kCornerGroupCount];
// While 0, the next move has no earlier leg to compare with and gets the low corner term.
int g_CornerHistoryValid;
float g_CornerGain;

namespace {

constexpr double kRightAngle = 1.570796;
constexpr double kFullTurn = std::numbers::pi;
// Slot s of a group counts only while its axis has the kind of that slot (X, Y, Z).
constexpr int kSlotKinds[motion::kCornerGroupSlots] = {app::kAxisKindFirstLinear, app::kAxisKindSecondLinear,
                                                       app::kAxisKindVertical};

// The range test comes first because the slot's axis number indexes g_AxisKinds.
bool SlotCounts(const CornerGroup& group, int slot) {
    const int axis = group.slots[slot];
    return axis >= 0 && axis < app::kMaxAxes && g_AxisKinds[axis] == kSlotKinds[slot];
}

// Deflection of the path at the group's last end: 0 straight on, pi a full reversal;
// pi when either leg has no length.
double Deflection(const CornerGroup& group) {
    double dot = 0.0, current = 0.0, previous = 0.0;
    for (int slot = 0; slot < motion::kCornerGroupSlots; ++slot) {
        if (!SlotCounts(group, slot)) continue;
        const double c = static_cast<double>(g_AxisSegmentEnd[group.slots[slot]]) - group.last[slot];
        // Both legs point away from the corner, so straight travel gives opposite vectors and an
        // angle of pi, which the return line subtracts from pi. Going (0,0) to (10,0) to (10,5)
        // gives legs (0,5) and (-10,0), a dot product of 0 and a deflection of pi / 2.
        const double p = static_cast<double>(group.beforeLast[slot]) - group.last[slot];
        dot += c * p;
        current += c * c;
        previous += p * p;
    }
    if (current == 0.0 || previous == 0.0) return kFullTurn;
    const double cosine = dot / (std::sqrt(current) * std::sqrt(previous));
    // Rounding can carry the cosine slightly past 1 in size, where acos would return NaN.
    if (cosine <= -1.0) return 0.0;
    if (cosine >= 1.0) return kFullTurn;
    return kFullTurn - std::fabs(std::acos(cosine));
}

double CornerScale(double deflection) {
    const double low = g_CornerLow;
    const double high = g_CornerHigh;
    // Linear from high when straight to low at a right angle or sharper: with low 2 and high 10, a
    // 45-degree turn gives 2 + 0.5 * 8 = 6.
    if (g_CornerGain == 0.0f) return low + (1.0 - std::min(deflection, kRightAngle) / kRightAngle) * (high - low);
    // Capped at a right angle because the sine falls again beyond it, which would speed up the
    // sharpest corners. The floor of 1 keeps the factor from reaching zero there.
    const double g = std::min(deflection * g_CornerGain, kRightAngle);
    return std::max(1.0, high * (1.0 - std::sin(g)));
}

void RememberEnds() {
    for (CornerGroup& group : g_CornerGroups) {
        for (int slot = 0; slot < motion::kCornerGroupSlots; ++slot) {
            if (!SlotCounts(group, slot)) continue;
            // The older end must be taken before last is overwritten. Disabled groups are updated
            // too, so their history is current if they are enabled later.
            group.beforeLast[slot] = group.last[slot];
            group.last[slot] = g_AxisSegmentEnd[group.slots[slot]];
        }
    }
}

}  // namespace

void CornerSpeedFactor() {
    bool moves = false;
    bool allKnown = true;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        if (g_StepDelta[axis] == 0) continue;
        moves = true;
        allKnown = allKnown && g_AxisKinds[axis] >= app::kAxisKindFirstLinear && g_AxisKinds[axis] <= app::kAxisKindRotary;
    }
    // A segment without steps leaves the factors and the history as they were, so it does not
    // break the path into a false corner.
    if (!moves) return;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        // The low term is the fallback for every axis, and it stands when there is no history or a
        // moving axis has a kind outside the known range.
        g_CornerFactor[axis] = g_CornerFactorBase[axis] * static_cast<float>(g_CornerLow);
    }
    if (g_CornerHistoryValid != 0 && allKnown) {
        double deflection = 0.0;
        for (const CornerGroup& group : g_CornerGroups) {
            // The largest deflection wins. With no group enabled it stays 0, which gives the high
            // term.
            if (group.enabled != 0) deflection = std::max(deflection, Deflection(group));
        }
        const double scale = CornerScale(deflection);
        for (int axis = 0; axis < app::kMaxAxes; ++axis) {
            const int kind = g_AxisKinds[axis];
            if (kind >= app::kAxisKindFirstLinear && kind <= app::kAxisKindRotary) {
                g_CornerFactor[axis] = static_cast<float>(scale * g_CornerFactorBase[axis]);
            }
        }
    }
    // Has to follow the Deflection calls, which still need the previous move's ends.
    RememberEnds();
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        // Rotary axes take their base factor whatever the corner, replacing the value set above.
        if (g_AxisKinds[axis] == app::kAxisKindRotary) g_CornerFactor[axis] = g_CornerFactorBase[axis];
    }
    g_CornerHistoryValid = 1;
}

void ResetCornerHistory() {
    g_CornerHistoryValid = 0;
    for (int group = 0; group < motion::kCornerGroupCount; ++group) {
        CornerGroup& g = g_CornerGroups[group];
        g.enabled = group == 0 ? 1 : 0;
        for (int slot = 0; slot < motion::kCornerGroupSlots; ++slot) {
            g.slots[slot] = slot;
            // With both ends at the current position, the first move afterwards shifts that
            // position into beforeLast, and the second move then has a real leg to compare with.
            g.last[slot] = g.beforeLast[slot] = g_AxisPosition[slot];
        }
    }
}
