// Segment records on disk and the box of a drawing.
#include "import/import_segment.h"

#include <bit>
#include <cmath>

namespace import {
namespace {

// Keeps segments as binary records of a fixed size and measures the box around them. Reading and
// writing follow the same field order, and the layer is stored only in the DXF form, so a file
// must be read in the form it was written in. All fields pass through 32-bit words, low byte
// first, whatever the machine's own byte order. The box functions only ever widen the box, and
// lines and arcs both come down to single points.
constexpr float kTurn = 6.2831855f;
constexpr float kDegree = 0.017453292f;

void PutWord(unsigned char* at, uint32_t word) {
    // The word 0x01020304 is stored as the bytes 04, 03, 02, 01.
    for (int byte = 0; byte < 4; ++byte) at[byte] = static_cast<unsigned char>(word >> (8 * byte));
}

uint32_t GetWord(const unsigned char* at) {
    uint32_t word = 0;
    for (int byte = 0; byte < 4; ++byte) word |= static_cast<uint32_t>(at[byte]) << (8 * byte);
    return word;
}

}  // namespace

bool ReadSegmentRecord(FILE* file, RecordForm form, ImportSegmentRecord& record) {
    // Sized for the DXF form, the longer of the two by its layer, so either form fits.
    unsigned char bytes[kDxfRecordBytes];
    const int size = RecordBytes(form);
    // A record cut short at the end of the file counts as the end, and the caller's record stays
    // untouched.
    if (file == nullptr || std::fread(bytes, 1, size, file) != static_cast<size_t>(size)) return false;
    const unsigned char* at = bytes;
    const auto nextInt = [&] { const uint32_t w = GetWord(at); at += 4; return static_cast<int32_t>(w); };
    const auto nextFloat = [&] { const uint32_t w = GetWord(at); at += 4; return std::bit_cast<float>(w); };
    // Each call moves on by four bytes, so the order of these lines is the file format and must
    // match WriteSegmentRecord.
    record.code = nextInt();
    record.used = nextInt();
    record.layer = form == RecordForm::kDxf ? nextInt() : 0;
    record.startX = nextFloat();
    record.startY = nextFloat();
    record.endX = nextFloat();
    record.endY = nextFloat();
    record.i = nextFloat();
    record.j = nextFloat();
    return true;
}

bool WriteSegmentRecord(FILE* file, RecordForm form, const ImportSegmentRecord& record) {
    unsigned char bytes[kDxfRecordBytes];
    unsigned char* at = bytes;
    const auto putInt = [&](int32_t value) { PutWord(at, static_cast<uint32_t>(value)); at += 4; };
    const auto putFloat = [&](float value) { PutWord(at, std::bit_cast<uint32_t>(value)); at += 4; };
    putInt(record.code);
    putInt(record.used);
    if (form == RecordForm::kDxf) putInt(record.layer);
    putFloat(record.startX);
    putFloat(record.startY);
    putFloat(record.endX);
    putFloat(record.endY);
    putFloat(record.i);
    putFloat(record.j);
    const size_t size = RecordBytes(form);
    return file != nullptr && std::fwrite(bytes, 1, size, file) == size;
}

void ExtendBoxPoint(DrawingBox& box, float x, float y) {
    // Four separate tests, because one point can be both the lowest and the highest so far. A
    // coordinate that is not a number fails each comparison and changes nothing.
    if (x < box.minX) box.minX = x;
    if (y < box.minY) box.minY = y;
    if (x > box.maxX) box.maxX = x;
    if (y > box.maxY) box.maxY = y;
}

void ExtendBoxLine(DrawingBox& box, float x1, float y1, float x2, float y2) {
    ExtendBoxPoint(box, x1, y1);
    ExtendBoxPoint(box, x2, y2);
}

void ExtendBoxArc(DrawingBox& box, int32_t code, float x1, float y1, float x2, float y2,
                  float i, float j) {
    const float cx = x1 + i;
    const float cy = y1 + j;
    const float radius = std::sqrt((x1 - cx) * (x1 - cx) + (y1 - cy) * (y1 - cy));
    float a0 = std::atan2(y1 - cy, x1 - cx);
    float a1 = std::atan2(y2 - cy, x2 - cx);
    // A value that is not a number never ends the sweep below.
    if (!std::isfinite(a0) || !std::isfinite(a1) || !std::isfinite(radius)) {
        ExtendBoxLine(box, x1, y1, x2, y2);
        return;
    }
    if (code == kSegmentCounterClockwise) {
        // Puts the end angle ahead of the start: from 90 to 0 degrees the end becomes 360, a sweep
        // of 270. Equal angles give a full turn, so a closed circle is measured whole.
        if (a0 >= a1) a1 += kTurn;
        for (; a0 < a1; a0 += kDegree) ExtendBoxPoint(box, cx + radius * std::cos(a0), cy + radius * std::sin(a0));
    } else {
        // The mirror case: clockwise from 0 to 90 degrees the end becomes -270.
        if (a0 <= a1) a1 -= kTurn;
        for (; a0 > a1; a0 -= kDegree) ExtendBoxPoint(box, cx + radius * std::cos(a0), cy + radius * std::sin(a0));
    }
}

void ExtendBoxRecord(DrawingBox& box, const ImportSegmentRecord& record) {
    // Any code other than the two arcs is measured as a straight line.
    if (record.code == kSegmentClockwise || record.code == kSegmentCounterClockwise) {
        ExtendBoxArc(box, record.code, record.startX, record.startY, record.endX, record.endY,
                     record.i, record.j);
    } else {
        ExtendBoxLine(box, record.startX, record.startY, record.endX, record.endY);
    }
}

}  // namespace import
