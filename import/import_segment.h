// One segment of an imported drawing as the converters keep it in their work files, the
// drawing's box, and the two record forms on disk.
//
// Records are written field by field, little-endian, without padding, so a work file
// reads the same whatever the compiler's layout of the struct.
#pragma once

#include <cstdint>
#include <cstdio>

namespace import {

enum SegmentCode : int32_t { kSegmentLine = 1, kSegmentClockwise = 2, kSegmentCounterClockwise = 3 };

struct ImportSegmentRecord {
    int32_t code = kSegmentLine;
    int32_t used = 0;
    int32_t layer = 0;  // kept by the DXF form only
    float startX = 0.0f;
    float startY = 0.0f;
    float endX = 0.0f;
    float endY = 0.0f;
    float i = 0.0f;  // centre minus start; 0 for a line
    float j = 0.0f;
};

// The DXF form carries the layer index; the HPGL form is the same without it.
enum class RecordForm { kDxf, kHpgl };

constexpr int kDxfRecordBytes = 36;
constexpr int kHpglRecordBytes = 32;

constexpr int RecordBytes(RecordForm form) {
    return form == RecordForm::kDxf ? kDxfRecordBytes : kHpglRecordBytes;
}

// False at the end of the file or on a short record.
bool ReadSegmentRecord(FILE* file, RecordForm form, ImportSegmentRecord& record);
bool WriteSegmentRecord(FILE* file, RecordForm form, const ImportSegmentRecord& record);

// The box of what was written: starts empty (1e8, 1e8, -1e8, -1e8).
struct DrawingBox {
    float minX = 1e8f;
    float minY = 1e8f;
    float maxX = -1e8f;
    float maxY = -1e8f;

    void Reset() { *this = DrawingBox{}; }
    float MiddleX() const { return minX + (maxX - minX) / 2.0f; }
    float MiddleY() const { return minY + (maxY - minY) / 2.0f; }
};

void ExtendBoxPoint(DrawingBox& box, float x, float y);
// Both ends of a line.
void ExtendBoxLine(DrawingBox& box, float x1, float y1, float x2, float y2);
// Points sampled one degree apart along the arc from its start; the end only when it falls
// on a sample. A full circle (start equal to end) is sampled over the whole turn.
void ExtendBoxArc(DrawingBox& box, int32_t code, float x1, float y1, float x2, float y2,
                  float i, float j);
// A record as written: a line by its ends, an arc by its samples.
void ExtendBoxRecord(DrawingBox& box, const ImportSegmentRecord& record);

}  // namespace import
