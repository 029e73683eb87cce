// The DXF reader's LINE, ARC and CIRCLE, and the arc of a polyline bulge. Values are
// taken by position: the line after a code, skipping the code that follows.
#include <cmath>

#include "import/dxf_to_gcode.h"

namespace import {
namespace {

constexpr float kPi = 3.1415927f;

// The value after the next line equal to `code`, then (when `y` is given) the value two
// lines further on, skipping the code between.
bool ReadPoint(DxfLineScanner& in, std::string_view code, float& x, float* y) {
    if (in.FindStripped({code}) < 0 || !in.ReadNumber(x)) return false;
    if (y == nullptr) return true;
    return in.ReadTextLine() && in.ReadNumber(*y);
}

}  // namespace

DxfEntity CDxfToGcode::ReadLineEntity(DxfLineScanner& in) {
    DxfEntity entity;
    if (!ReadEntityLayer(in, entity.layer)) return entity;
    if (!ReadPoint(in, "10", entity.startX, &entity.startY)) return entity;
    if (!ReadPoint(in, "11", entity.endX, &entity.endY)) return entity;
    entity.type = DxfEntity::Type::kLine;
    return entity;
}

DxfEntity CDxfToGcode::ReadCircle(DxfLineScanner& in) {
    DxfEntity entity;
    float cx = 0.0f;
    float cy = 0.0f;
    float radius = 0.0f;
    if (!ReadEntityLayer(in, entity.layer) || !ReadPoint(in, "10", cx, &cy) ||
        !ReadPoint(in, "40", radius, nullptr)) {
        return entity;
    }
    entity.type = DxfEntity::Type::kCircle;
    entity.counterClockwise = true;
    entity.startX = entity.endX = cx + radius;
    entity.startY = entity.endY = cy;
    entity.i = -radius;
    entity.j = 0.0f;
    return entity;
}

DxfEntity CDxfToGcode::ReadArc(DxfLineScanner& in) {
    DxfEntity entity;
    float cx = 0.0f;
    float cy = 0.0f;
    float radius = 0.0f;
    float startDeg = 0.0f;
    float endDeg = 0.0f;
    if (!ReadEntityLayer(in, entity.layer) || !ReadPoint(in, "10", cx, &cy) ||
        !ReadPoint(in, "40", radius, nullptr) || !ReadPoint(in, "50", startDeg, nullptr) ||
        !ReadPoint(in, "51", endDeg, nullptr)) {
        return entity;
    }
    const float start = startDeg * 2.0f * kPi / 360.0f;
    const float end = endDeg * 2.0f * kPi / 360.0f;
    entity.type = DxfEntity::Type::kArc;
    entity.counterClockwise = true;
    entity.i = -radius * std::cos(start);
    entity.j = -radius * std::sin(start);
    entity.startX = cx + radius * std::cos(start);
    entity.startY = cy + radius * std::sin(start);
    entity.endX = cx + radius * std::cos(end);
    entity.endY = cy + radius * std::sin(end);
    return entity;
}

// The centre lies on the chord's perpendicular through its midpoint, h / tan(theta / 2)
// along the left-hand normal, theta = 4 atan(bulge): left of the chord for bulges in
// (0, 1] and below -1, right of it otherwise.
DxfEntity BulgeToArc(float x1, float y1, float x2, float y2, float bulge) {
    DxfEntity arc;
    arc.type = DxfEntity::Type::kArc;
    arc.counterClockwise = bulge > 0.0f;
    arc.startX = x1;
    arc.startY = y1;
    arc.endX = x2;
    arc.endY = y2;
    const float mx = x2 - (x2 - x1) / 2.0f;
    const float my = y2 - (y2 - y1) / 2.0f;
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float chord = std::sqrt(dx * dx + dy * dy);
    const float theta = 4.0f * std::atan(bulge);
    const float d = (chord / 2.0f) / std::tan(theta / 2.0f);
    float cx = mx;
    float cy = my;
    if (chord > 0.0f) {
        cx = mx - d * dy / chord;
        cy = my + d * dx / chord;
    }
    arc.i = cx - x1;
    arc.j = cy - y1;
    return arc;
}

DxfEntity PolylineSegment(float x1, float y1, float x2, float y2, float bulge) {
    if (bulge != 0.0f) return BulgeToArc(x1, y1, x2, y2, bulge);
    DxfEntity line;
    line.type = DxfEntity::Type::kLine;
    line.startX = x1;
    line.startY = y1;
    line.endX = x2;
    line.endY = y2;
    return line;
}

}  // namespace import
