// Allocation of the compensation maps' tables.
#include "motion/compensation_maps.h"

#include <algorithm>
#include <cmath>

#include "motion/maps/map_switches.h"

// Sizes and zeroes the tables of the three compensation maps from their configured extents and
// spacings. The configuration must be in place before Allocate runs, and allocating again discards
// the stored corrections.
CAxisMap g_AxisMap;
CSurfaceMap g_SurfaceMap;
CGridMap g_GridMap;

namespace {

constexpr int kGridValues = 3;

// Clamping happens in double, before the cast, so a huge quotient cannot overflow the int: size
// 100 at spacing 0.25 gives 400, at 0.01 it gives 999. A NaN spacing fails the test and gives 0.
int AreaCount(float size, float spacing) {
    if (!(spacing > 0.0f)) return 0;
    const double count = std::floor(static_cast<double>(size) / spacing);
    return static_cast<int>(std::clamp(count, 0.0, static_cast<double>(motion::kMaxMapCount)));
}

void CountArea(MapArea& area) {
    area.countA = AreaCount(area.w, area.m);
    area.countB = AreaCount(area.h, area.m);
}

}  // namespace

void CAxisMap::Allocate() {
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        cellCount[axis] = 0;
        if (spacing[axis] > 0.0f) {
            // The travel may run either way. From 0 to 10 at spacing 3 gives 3 + 1 = 4 cells, at
            // 0, 3, 6 and 9.
            const double span = std::fabs(static_cast<double>(end[axis]) - start[axis]);
            const double cells = std::floor(span / spacing[axis]) + 1.0;
            cellCount[axis] =
                cells <= motion::kMaxAxisMapCells ? static_cast<int>(cells) : motion::kMaxAxisMapCells;
        }
        cells[axis].assign(static_cast<std::size_t>(cellCount[axis]) * app::kMaxAxes, 0.0f);
    }
}

void CSurfaceMap::Allocate() {
    CountArea(area);
    // The table keeps its full size whatever the counts are, because the index uses a fixed row
    // length.
    heights.assign(static_cast<std::size_t>(motion::kMapSideCells) * motion::kMapSideCells, 0.0f);
}

void CGridMap::Allocate() {
    CountArea(area);
    cells.assign(static_cast<std::size_t>(motion::kMapSideCells) * motion::kMapSideCells *
                     kGridValues,
                 0.0f);
    edgeCells.assign(static_cast<std::size_t>(motion::kMapSideCells) * kGridValues, 0.0f);
}

void ResetCompensationMaps() {
    g_AxisMap = CAxisMap{};
    g_SurfaceMap = CSurfaceMap{};
    g_GridMap = CGridMap{};
    ResetMapSwitches();
}
