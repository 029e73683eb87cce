// The steps between reading a drawing and writing its program: chaining the segments,
// scaling and rotation. Each reads the work file, writes the second work file and then
// renames the second over the first; both converters share them, the DXF form keeping
// its layers apart.
#pragma once

#include <string>

#include "import/import_progress.h"
#include "import/import_segment.h"

namespace import {

// The two work files of one converter (`dxf.tmp` and `dxfsort.tmp`, or the HPGL pair).
struct WorkFiles {
    std::string work;
    std::string second;
    RecordForm form = RecordForm::kDxf;
};

// A work file that cannot be opened, or holds no record, makes a step do nothing and
// succeed; a step fails only when its result could not replace the work file.
bool SortSegments(const WorkFiles& files, ImportProgress& progress);
// Scales about the centre of `box` by `factor` and rebuilds `box` from what it writes;
// runs even at factor 1.
bool ScaleSegments(const WorkFiles& files, ImportProgress& progress, DrawingBox& box, float factor);
// Turns by `angleDeg` counter-clockwise about keypad point `centre` (1 to 9) of `box` and
// rebuilds `box`; nothing happens for an angle outside (0, 360) or a centre outside 1..9.
bool RotateSegments(const WorkFiles& files, ImportProgress& progress, DrawingBox& box,
                    int centre, float angleDeg);

// The record run the other way: ends swapped, an arc's direction and centre offsets too.
void ReverseSegment(ImportSegmentRecord& record);

// Whether a segment starting or ending at (x2, y2) follows one ending at (x1, y1): half
// their distance at most 0.001.
bool EndsJoin(float x1, float y1, float x2, float y2);

}  // namespace import
