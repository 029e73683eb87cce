// ApplyCompensationMaps and InvertCompensationMaps.
#include "motion/maps/map_application.h"

#include <algorithm>
#include <cmath>

#include "data/state/machine_busy.h"
#include "motion/compensation_maps.h"
#include "motion/step_count.h"

namespace {

constexpr int kInversionRounds = 20;
// The limit is the same on both sides, and clamping comes before the cast because converting a
// double outside the int32 range is undefined.
constexpr double kLargestSteps = 2147483647.0;

int AxisCount() { return std::clamp(GetAxisCount(), 0, app::kMaxAxes); }

// 2.7 gives 3 when rounded and 2 when truncated; -2.5 gives -3 and -2.
std::int32_t ToSteps(double value, bool round) {
    const double whole = round ? std::round(value) : std::trunc(value);
    return static_cast<std::int32_t>(std::clamp(whole, -kLargestSteps, kLargestSteps));
}

// The spacing test also protects the division in AddAxisCorrections. The axis is used as an index
// unchecked, so it must be from 0 to app::kMaxAxes - 1.
bool AxisMapApplies(int axis) {
    return g_AxisMap.configured != 0 && g_AxisMap.axisInEffect[axis] != 0 && g_AxisMap.cellCount[axis] > 0 &&
           g_AxisMap.spacing[axis] > 0.0f;
}

// Cells are counted from the table's start, where the recording commands measure them.
void AddAxisCorrections(const float positions[], const float stepsPerUnit[], double accumulator[], int count) {
    float cell[app::kMaxAxes];
    float next[app::kMaxAxes];
    for (int q = 0; q < count; ++q) {
        if (!AxisMapApplies(q)) continue;
        const double pos = positions[q];
        const double low = std::min(g_AxisMap.start[q], g_AxisMap.end[q]);
        const double high = std::max(g_AxisMap.start[q], g_AxisMap.end[q]);
        // Outside the table's range its corrections drop to nothing; the end cell's value is not
        // carried on.
        if (pos < low || pos > high) continue;
        // Distance from the start is positive for tables running either way, matching
        // CAxisMap::Nominal. With start 100, end 0, spacing 10 and position 73 it is 27, so k is 2
        // and t is 0.7.
        const double distance = std::fabs(pos - g_AxisMap.start[q]);
        const double spacing = g_AxisMap.spacing[q];
        const int cells = g_AxisMap.cellCount[q];
        // The division can round to the wrong side of a cell boundary, so the two loops below
        // settle k by comparing the distance with multiples of the spacing.
        int k = std::clamp(static_cast<int>(std::floor(distance / spacing)), 0, cells - 1);
        while (k + 1 < cells && distance >= (k + 1) * spacing) ++k;
        while (k > 0 && distance < k * spacing) --k;
        const double t = (distance - k * spacing) / spacing;
        if (!g_AxisMap.GetCell(q, k, cell)) continue;
        // Without a cell after k there is nothing to interpolate toward, and cell k's corrections
        // hold up to the end of the range.
        const bool last = !g_AxisMap.GetCell(q, k + 1, next);
        for (int a = 0; a < count; ++a) {
            // Axis q's table can correct other axes too, but each of them takes its share only
            // while its own switch is on.
            if (g_AxisMap.axisInEffect[a] == 0) continue;
            // Corrections 0.10 and 0.20 at t 0.7 give 0.17 units, or 34 steps at 200 steps per
            // unit.
            const double correction = last ? cell[a] : cell[a] + (static_cast<double>(next[a]) - cell[a]) * t;
            accumulator[a] += correction * stepsPerUnit[a];
        }
    }
}

}  // namespace

bool AnyCompensationMapInEffect() {
    if (g_SurfaceMap.area.inEffect != 0 || g_GridMap.area.inEffect != 0) return true;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        if (AxisMapApplies(axis)) return true;
    }
    return false;
}

void ApplyCompensationMaps(const float positions[app::kMaxAxes], const float stepsPerUnit[app::kMaxAxes],
                           std::int32_t steps[app::kMaxAxes]) {
    const int count = AxisCount();
    // Contributions are summed as doubles in steps, so fractions from several tables add up before
    // the single conversion at the end.
    double accumulator[app::kMaxAxes] = {};
    bool rounded[app::kMaxAxes] = {};
    for (int axis = 0; axis < count; ++axis) {
        accumulator[axis] = motion::TruncateSteps(positions[axis] * stepsPerUnit[axis]);
        rounded[axis] = AxisMapApplies(axis);
    }
    AddAxisCorrections(positions, stepsPerUnit, accumulator, count);
    const MapArea& surface = g_SurfaceMap.area;
    const MapArea& grid = g_GridMap.area;
    // The surface map takes precedence: while it is in effect the grid map is not consulted, even
    // if the surface's axis C is beyond the axis count.
    if (surface.inEffect != 0) {
        const int c = surface.axisC;
        if (c >= 0 && c < count) {
            accumulator[c] += static_cast<double>(g_SurfaceMap.Interpolate(positions)) * stepsPerUnit[c];
            rounded[c] = true;
        }
    } else if (grid.inEffect != 0) {
        for (const int axis : {grid.axisA, grid.axisB, grid.axisC}) {
            if (axis < 0 || axis >= count) continue;
            // Grid corrections do not set rounded, so such an axis is truncated unless its axis
            // map applies as well.
            accumulator[axis] += static_cast<double>(g_GridMap.Interpolate(axis, positions)) * stepsPerUnit[axis];
        }
    }
    for (int axis = 0; axis < count; ++axis) steps[axis] = ToSteps(accumulator[axis], rounded[axis]);
}

// Starts from the uncorrected positions and moves each by the steps it missed. For a target of
// 1000 at 100 steps per unit with a correction of 4 steps, 10.0 reaches 1004, so the next try is
// 9.96. This settles when the correction changes little over such small moves. Steps per unit must
// not be 0 for the axes in use.
void InvertCompensationMaps(const std::int32_t steps[app::kMaxAxes], const float stepsPerUnit[app::kMaxAxes],
                            float positions[app::kMaxAxes]) {
    const int count = AxisCount();
    for (int axis = 0; axis < count; ++axis) positions[axis] = static_cast<float>(steps[axis]) / stepsPerUnit[axis];
    std::int32_t reached[app::kMaxAxes] = {};
    for (int round = 0; round < kInversionRounds; ++round) {
        ApplyCompensationMaps(positions, stepsPerUnit, reached);
        bool agreed = true;
        for (int axis = 0; axis < count; ++axis) {
            // Subtracting as doubles avoids overflow between two step counts of opposite sign.
            const double d = static_cast<double>(steps[axis]) - reached[axis];
            if (d == 0.0) continue;
            agreed = false;
            positions[axis] += static_cast<float>(d / stepsPerUnit[axis]);
        }
        if (agreed) return;
    }
}
