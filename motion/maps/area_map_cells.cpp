// The surface and grid maps' cells: bounds-checked access, headers, scaling.
#include <cstddef>

#include "motion/compensation_maps.h"

namespace {

constexpr int kGridValues = 3;

bool InSide(int i) { return i >= 0 && i < motion::kMapSideCells; }

// Cells lie row by row: i picks a row of kMapSideCells cells and j the cell within it, so (2, 5)
// is 2 * kMapSideCells + 5. Both indexes must have passed InSide, as a negative one would turn
// into a huge std::size_t.
std::size_t CellIndex(int i, int j) {
    return static_cast<std::size_t>(i) * motion::kMapSideCells + static_cast<std::size_t>(j);
}

}  // namespace

// The floats are compared exactly, so a spacing that differs in its last digit is another header.
// The dead band area.t takes no part: maps that differ in it alone still match.
bool CSurfaceMap::SameHeader(int a, int b, int c, float x, float y, float w, float h, float m,
                             float i) const {
    return area.axisA == a && area.axisB == b && area.axisC == c && area.x == x && area.y == y &&
           area.w == w && area.h == h && area.m == m && area.i == i;
}

void CSurfaceMap::SetCell(int i, int j, float height) {
    if (!InSide(i) || !InSide(j) || heights.empty()) return;
    heights[CellIndex(i, j)] = height;
}

float CSurfaceMap::GetCell(int i, int j) const {
    // Interpolation also asks for the cells at e + 1 and f + 1, which can lie past the last cell;
    // they read as no correction.
    if (!InSide(i) || !InSide(j) || heights.empty()) return 0.0f;
    return heights[CellIndex(i, j)];
}

void CSurfaceMap::Scale(float factor) {
    for (float& height : heights) height *= factor;
}

bool CGridMap::SameHeader(int a, int b, int c, float x, float y, float z, float w, float h,
                          float v, float m) const {
    return area.axisA == a && area.axisB == b && area.axisC == c && area.x == x && area.y == y &&
           area.z == z && area.w == w && area.h == h && area.v == v && area.m == m;
}

void CGridMap::SetCell(int i, int j, const float values[3]) {
    if (!InSide(i) || !InSide(j) || cells.empty()) return;
    // The three components of a cell sit side by side: cell (0, 2) fills places 6, 7 and 8.
    for (int k = 0; k < kGridValues; ++k) cells[CellIndex(i, j) * kGridValues + k] = values[k];
}

void CGridMap::SetEdgeCell(int i, const float values[3]) {
    if (!InSide(i) || edgeCells.empty()) return;
    for (int k = 0; k < kGridValues; ++k) edgeCells[static_cast<std::size_t>(i) * kGridValues + k] = values[k];
}

float CGridMap::GetCell(int i, int j, int component) const {
    if (!InSide(i) || !InSide(j) || cells.empty() || component < 0 || component >= kGridValues) return 0.0f;
    return cells[CellIndex(i, j) * kGridValues + component];
}

float CGridMap::GetEdgeCell(int i, int component) const {
    if (!InSide(i) || edgeCells.empty() || component < 0 || component >= kGridValues) return 0.0f;
    return edgeCells[static_cast<std::size_t>(i) * kGridValues + component];
}

// Both tables take the same factor, because Interpolate subtracts cell values from edge values and
// they must stay in one unit.
void CGridMap::Scale(float factor) {
    for (float& value : cells) value *= factor;
    for (float& value : edgeCells) value *= factor;
}
