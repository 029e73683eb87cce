// The DXF reader's POLYLINE with its VERTEX entities and LWPOLYLINE: each segment between
// two vertices becomes a line, or an arc when the vertex it leaves carries a bulge.
#include "import/dxf_to_gcode.h"

#include "platform/c_numbers.h"

namespace import {
namespace {

float ValueOf(const std::string& line) { return static_cast<float>(platform::ReadCDouble(line.c_str())); }

// The extrusion's z (group 230) ahead of the vertices, which mirrors x when it is -1; the
// file is left where it stood.
float ReadXFactor(DxfLineScanner& in, std::initializer_list<std::string_view> ends) {
    const long position = in.Tell();
    // Without a 230 the factor stays 1 and x is unchanged. With several, the last one before an
    // end word holds.
    float factor = 1.0f;
    for (;;) {
        if (!in.ReadStripped()) break;
        bool atEnd = false;
        for (std::string_view end : ends) atEnd = atEnd || in.Line() == end;
        if (atEnd) break;
        // ReadNumber consumes the value line, so the extrusion's value is not itself compared with
        // the end words.
        if (in.Line() == "230" && in.ReadNumber(factor)) continue;
    }
    in.Seek(position);
    return factor;
}

}  // namespace

// Overwrites the last point of the entity's layer, so the first segment does not start where the
// layer's previous entity ended. ReadEntityLayer must have chosen the layer before this.
void CDxfToGcode::StartPolyline(float firstX, float firstY) {
    LayerSegments& layer = EntityLayer();
    layer.lastX = firstX;
    layer.lastY = firstY;
}

void CDxfToGcode::EmitClosing(const std::string& layer, float firstX, float firstY) {
    const LayerSegments& last = EntityLayer();
    // The bulge still pending is the last vertex's own, as no later segment has used it, so it
    // shapes the closing segment.
    DxfEntity closing = PolylineSegment(last.lastX, last.lastY, firstX, firstY, pendingBulge_);
    closing.layer = layer;
    EmitEntity(closing);
}

// Reads in file order: layer, extrusion, flag, first vertex, then one segment per further vertex.
// A bulge belongs to the segment leaving its vertex, so pendingBulge_ carries it from one vertex
// to the next.
void CDxfToGcode::ReadPolyline(DxfLineScanner& in) {
    pendingBulge_ = 0.0f;
    std::string layer;
    if (!ReadEntityLayer(in, layer)) return;
    const float xFactor = ReadXFactor(in, {"VERTEX", "SEQEND"});
    const int flagOrVertex = in.FindRaw({" 70", "VERTEX"});
    if (flagOrVertex < 0) return;
    bool closed = false;
    if (flagOrVertex == 0) {
        if (!in.ReadStripped()) return;
        // The flag is a sum of bits in which 1 means closed, and 5 is closed plus 4 for added
        // spline-fit vertices.
        closed = in.Line() == "1" || in.Line() == "5";
        if (in.FindStripped({"VERTEX"}) < 0) return;
    }
    // A first vertex met before any " 70" is the vertex read here, not the next one.
    float firstX = 0.0f;
    float firstY = 0.0f;
    // Passing the vertex's layer code first keeps the search for 10 behind the vertex's header.
    // After x, one line is skipped as the code of y.
    if (in.FindRaw({"  8", "8"}) < 0 || in.FindStripped({"10"}) < 0 || !in.ReadNumber(firstX) ||
        !in.ReadTextLine() || !in.ReadNumber(firstY)) {
        return;
    }
    firstX *= xFactor;
    // The z pair is optional. Stepping over it leaves the following code in Line(), where the test
    // for 42 expects it.
    if (in.ReadStripped() && in.Line() == "30") {
        in.ReadTextLine();
        in.ReadStripped();
    }
    if (in.Line() == "42" && in.ReadTextLine()) pendingBulge_ = ValueOf(in.Line());
    StartPolyline(firstX, firstY);
    while (in.Line() != "SEQEND") {
        const int found = in.FindStripped({"VERTEX", "SEQEND"});
        if (found < 0) return;
        if (found == 1) break;
        DxfEntity segment = ReadVertex(in, xFactor);
        // A null segment means the vertex was incomplete or SEQEND came first. The loop ends, but
        // a closed polyline still gets its closing segment, unlike at the end of the file above.
        if (segment.type == DxfEntity::Type::kNull) break;
        segment.layer = layer;
        EmitEntity(segment);
    }
    if (closed) EmitClosing(layer, firstX, firstY);
}

// The type stays kNull until the whole vertex is read, which is how the caller recognises a
// failure. The start is the layer's last point, moved on by EmitEntity after each segment.
DxfEntity CDxfToGcode::ReadVertex(DxfLineScanner& in, float xFactor) {
    DxfEntity segment;
    const float startX = EntityLayer().lastX;
    const float startY = EntityLayer().lastY;
    float endX = 0.0f;
    float endY = 0.0f;
    if (in.FindStripped({"10", "SEQEND"}) != 0 || !in.ReadNumber(endX)) return segment;
    endX *= xFactor;
    if (!in.ReadStripped()) return segment;
    // The 10 just found may have been a value, such as a handle, rather than the code of x. Then
    // 20 does not follow two lines later, and the next 10 is tried with a fresh x, which needs the
    // factor again.
    if (in.Line() != "20") {
        if (in.FindStripped({"10", "SEQEND"}) != 0 || !in.ReadNumber(endX) || !in.ReadTextLine()) return segment;
        endX *= xFactor;
    }
    if (!in.ReadNumber(endY)) return segment;
    const int found = in.FindStripped({"0", "42"});
    if (found < 0) return segment;
    // The segment takes the previous vertex's bulge before this vertex's replaces it. With bulge
    // 0.5 on the first vertex and none on the second, the first segment gets 0.5 and the second
    // gets 0.
    segment = PolylineSegment(startX, startY, endX, endY, pendingBulge_);
    pendingBulge_ = 0.0f;
    if (found == 1 && in.ReadTextLine()) pendingBulge_ = ValueOf(in.Line());
    return segment;
}

void CDxfToGcode::ReadLwPolyline(DxfLineScanner& in) {
    pendingBulge_ = 0.0f;
    std::string layer;
    if (!ReadEntityLayer(in, layer)) return;
    const int flagOrVertex = in.FindRaw({" 70", "VERTEX"});
    if (flagOrVertex < 0) return;
    bool closed = false;
    if (flagOrVertex == 0) {
        if (!in.ReadStripped()) return;
        closed = in.Line() == "1";
    }
    if (in.FindStripped({"10"}) < 0) return;
    // The look-ahead starts just behind the first 10 and returns there, so ReadLwVertex finds the
    // x value as its next line.
    const float xFactor = ReadXFactor(in, {"0", "VERTEX", "SEQEND"});
    bool atEnd = false;
    // Only the end point of this result is used. Its start is whatever point the layer held
    // before, so it is not emitted; the first vertex's bulge stays pending for the next segment.
    const DxfEntity first = ReadLwVertex(in, xFactor, atEnd);
    const float firstX = first.endX;
    const float firstY = first.endY;
    StartPolyline(firstX, firstY);
    while (!atEnd) {
        DxfEntity segment = ReadLwVertex(in, xFactor, atEnd);
        segment.layer = layer;
        EmitEntity(segment);
    }
    if (closed) EmitClosing(layer, firstX, firstY);
}

// Expects the code 10 to be consumed already, and consumes the next 10 or 0 in turn, so successive
// calls chain. After a 0 the next line is the following entity's name, where ReadEntities resumes.
DxfEntity CDxfToGcode::ReadLwVertex(DxfLineScanner& in, float xFactor, bool& atEnd) {
    DxfEntity segment;
    const float bulge = pendingBulge_;
    pendingBulge_ = 0.0f;
    const float startX = EntityLayer().lastX;
    const float startY = EntityLayer().lastY;
    float endX = 0.0f;
    float endY = 0.0f;
    if (!in.ReadNumber(endX)) {
        atEnd = true;
        return segment;
    }
    endX *= xFactor;
    // From here lines are taken as pairs of code and value, and unknown codes lose their value
    // line too. A value of 0 or 10 is therefore not mistaken for a code.
    while (in.ReadStripped()) {
        const std::string& code = in.Line();
        if (code == "10" || code == "0") {
            atEnd = code == "0";
            segment = PolylineSegment(startX, startY, endX, endY, bulge);
            segment.endFlag = atEnd;
            return segment;
        }
        if (code == "20") {
            if (!in.ReadNumber(endY)) break;
        } else if (code == "42") {
            if (!in.ReadTextLine()) break;
            pendingBulge_ = ValueOf(in.Line());
        } else if (!in.ReadTextLine()) {
            break;
        }
    }
    // The file ended inside the vertex. The type is still kNull, so EmitEntity drops the segment,
    // but the end point is filled in because the caller takes the first vertex from it.
    atEnd = true;
    segment.endX = endX;
    segment.endY = endY;
    return segment;
}

}  // namespace import
