// Heights over the surface and grid maps: the cell square holding the point is split on
// its diagonal and the correction read off the plane through the triangle's corners.
//
// Cells are counted from the area's origin X, Y, where the surface commands measure them,
// so an area that does not start at 0 still finds its own cells.
#include <cmath>

#include "data/settings/settings_runtime.h"
#include "motion/compensation_maps.h"

namespace {

struct Corner {
    double x;
    double y;
    double value;
};

// The value at (x, y) of the plane through three corners.
double PlaneAt(const Corner& p0, const Corner& p1, const Corner& p2, double x, double y) {
    const double ax = p1.x - p0.x, ay = p1.y - p0.y, az = p1.value - p0.value;
    const double bx = p2.x - p0.x, by = p2.y - p0.y, bz = p2.value - p0.value;
    const double nx = ay * bz - az * by;
    const double ny = az * bx - ax * bz;
    const double nz = ax * by - ay * bx;
    if (nz == 0.0) return 0.0;
    return p0.value - (nx * (x - p0.x) + ny * (y - p0.y)) / nz;
}

// Whether the point (x, y), both 0 or more, lies at 45 degrees or more from the x axis:
// on the diagonal's upper side. The origin itself counts as 0 degrees.
bool AtOrAboveDiagonal(double y, double x) { return y >= x && !(x == 0.0 && y == 0.0); }

// The largest cell index below `count` whose start the distance has reached.
int CellOf(double distance, double spacing, int count) {
    if (count <= 0) return 0;
    int k = static_cast<int>(std::floor(distance / spacing));
    if (k > count - 1) k = count - 1;
    if (k < 0) k = 0;
    while (k + 1 < count && distance >= (k + 1) * spacing) ++k;
    while (k > 0 && distance < k * spacing) --k;
    return k;
}

struct CellPoint {
    bool inside;
    int e;
    int f;
    double du;  // from the cell's corner (e, f)
    double dv;
};

CellPoint Locate(const MapArea& area, const float positions[]) {
    CellPoint point{};
    const double u = positions[area.axisA] - g_WorkOffset[area.axisA];
    const double v = positions[area.axisB] - g_WorkOffset[area.axisB];
    if (u < area.x || u > area.x + area.w || v < area.y || v > area.y + area.h) return point;
    const double fromX = u - area.x;
    const double fromY = v - area.y;
    point.inside = true;
    point.e = CellOf(fromX, area.m, area.countA);
    point.f = CellOf(fromY, area.m, area.countB);
    point.du = fromX - point.e * static_cast<double>(area.m);
    point.dv = fromY - point.f * static_cast<double>(area.m);
    return point;
}

bool AxesValid(const MapArea& area) {
    auto valid = [](int axis) { return axis >= 0 && axis < app::kMaxAxes; };
    return valid(area.axisA) && valid(area.axisB) && valid(area.axisC) && area.m > 0.0f;
}

// The triangle interpolation over the cell square at `point`; `at(i, j)` gives a corner.
template <typename Cell>
double InterpolateCell(const CellPoint& point, double m, Cell at) {
    const int e = point.e;
    const int f = point.f;
    const Corner origin{0.0, 0.0, at(e, f)};
    const Corner far{m, m, at(e + 1, f + 1)};
    const Corner third = AtOrAboveDiagonal(point.dv, point.du) ? Corner{0.0, m, at(e, f + 1)}
                                                                  : Corner{m, 0.0, at(e + 1, f)};
    return PlaneAt(origin, third, far, point.du, point.dv);
}

float DeadBand(double correction, float band) {
    return std::fabs(correction) <= band ? 0.0f : static_cast<float>(correction);
}

}  // namespace

float CSurfaceMap::Interpolate(const float positions[]) const {
    if (area.inEffect == 0 || heights.empty() || !AxesValid(area)) return 0.0f;
    const CellPoint point = Locate(area, positions);
    if (!point.inside) return 0.0f;
    const double correction =
        InterpolateCell(point, area.m, [this](int i, int j) { return static_cast<double>(GetCell(i, j)); });
    return DeadBand(correction, area.t);
}

float CGridMap::Interpolate(int axis, const float positions[]) const {
    if (area.inEffect == 0 || cells.empty() || !AxesValid(area)) return 0.0f;
    int component = -1;
    if (axis == area.axisA) component = 0;
    else if (axis == area.axisB) component = 1;
    else if (axis == area.axisC) component = 2;
    if (component < 0) return 0.0f;
    const CellPoint point = Locate(area, positions);
    if (!point.inside) return 0.0f;
    const double m = area.m;
    const double value = InterpolateCell(
        point, m, [this, component](int i, int j) { return static_cast<double>(GetCell(i, j, component)); });
    const double w = positions[area.axisC] - g_WorkOffset[area.axisC];
    double edge = 0.0;
    if (w <= 0.0 && std::fabs(w) <= area.v) {
        // Below the surface the correction fades toward the edge row's over the depth V.
        const int e = point.e;
        const int f = point.f;
        const double v = area.v;
        const Corner bottom{0.0, -v, 0.0};
        const Corner topFar{m, 0.0, GetEdgeCell(e + 1, component) - GetCell(e + 1, f, component)};
        const Corner third = AtOrAboveDiagonal(w + v, point.du)
                                 ? Corner{0.0, 0.0, GetEdgeCell(e, component) - GetCell(e, f, component)}
                                 : Corner{m, -v, 0.0};
        edge = PlaneAt(bottom, topFar, third, point.du, w);
    }
    return DeadBand(value - edge, area.t);
}
