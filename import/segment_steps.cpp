// Ordering, scaling and rotation of a converter's work file. Ordering holds the drawing in
// memory for its index of end points; scaling and rotation stream record by record.
#include "import/segment_steps.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "data/texts/texts.h"
#include "import/segment_order.h"
#include "platform/files.h"

namespace import {
namespace {

constexpr float kPi = 3.1415927f;

// The open pair of work files of one step; the second replaces the first on Finish.
class StepFiles {
public:
    explicit StepFiles(const WorkFiles& files) : files_(files) {
        work_ = OpenFileShared(files.work.c_str(), "r+b");
        if (work_ != nullptr) second_ = OpenFileShared(files.second.c_str(), "wb");
    }
    ~StepFiles() { Close(); }
    StepFiles(const StepFiles&) = delete;
    StepFiles& operator=(const StepFiles&) = delete;

    bool Open() const { return work_ != nullptr && second_ != nullptr; }
    FILE* Work() const { return work_; }
    FILE* Second() const { return second_; }

    long CountRecords() {
        std::fseek(work_, 0, SEEK_END);
        const long count = std::ftell(work_) / RecordBytes(files_.form);
        std::fseek(work_, 0, SEEK_SET);
        return count;
    }

    // The second file, fully written, takes the work file's name.
    bool Finish() {
        const bool written = std::fflush(second_) == 0 && std::ferror(second_) == 0;
        Close();
        if (!written) return false;
        const std::string from = platform::ResolvePath(files_.second);
        const std::string to = platform::ResolvePath(files_.work);
        return std::rename(from.c_str(), to.c_str()) == 0;
    }

private:
    void Close() {
        if (second_ != nullptr) CloseFileShared(second_);
        if (work_ != nullptr) CloseFileShared(work_);
        second_ = nullptr;
        work_ = nullptr;
    }

    const WorkFiles& files_;
    FILE* work_ = nullptr;
    FILE* second_ = nullptr;
};

void StartProgress(ImportProgress& progress, const char* status) {
    progress.SetRange(0, 100);
    progress.SetPosition(0);
    progress.SetStatus(TranslateText(status));
}

// Moves (x, y) about (cx, cy) in polar form, in single precision: the distance times
// `factor`, the angle plus `turn` radians.
void MovePolar(float& x, float& y, float cx, float cy, float factor, float turn) {
    const float dx = x - cx;
    const float dy = y - cy;
    const float distance = std::sqrt(dx * dx + dy * dy) * factor;
    const float angle = std::atan2(dy, dx) + turn;
    x = cx + distance * std::cos(angle);
    y = cy + distance * std::sin(angle);
}

void MoveRecord(ImportSegmentRecord& r, float cx, float cy, float factor, float turn) {
    float centreX = r.startX + r.i;
    float centreY = r.startY + r.j;
    MovePolar(r.startX, r.startY, cx, cy, factor, turn);
    MovePolar(r.endX, r.endY, cx, cy, factor, turn);
    if (r.code == kSegmentClockwise || r.code == kSegmentCounterClockwise) {
        MovePolar(centreX, centreY, cx, cy, factor, turn);
        r.i = centreX - r.startX;
        r.j = centreY - r.startY;
    }
}

// Scaling and rotation: every record moved about (cx, cy), the box rebuilt from the
// records as written.
bool MoveAll(const WorkFiles& files, ImportProgress& progress, const char* status, DrawingBox& box,
             float cx, float cy, float factor, float turn) {
    StepFiles step(files);
    if (!step.Open()) return true;
    const long count = step.CountRecords();
    if (count == 0) return true;
    StartProgress(progress, status);
    ProgressSteps steps(progress, static_cast<int>(count));
    box.Reset();
    ImportSegmentRecord record;
    while (ReadSegmentRecord(step.Work(), files.form, record)) {
        MoveRecord(record, cx, cy, factor, turn);
        WriteSegmentRecord(step.Second(), files.form, record);
        ExtendBoxRecord(box, record);
        steps.Advance();
    }
    return step.Finish();
}

}  // namespace

bool EndsJoin(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy) / 2.0f <= 0.001f;
}

void ReverseSegment(ImportSegmentRecord& r) {
    const float x1 = r.startX;
    const float y1 = r.startY;
    const float x2 = r.endX;
    const float y2 = r.endY;
    r.startX = x2;
    r.startY = y2;
    r.endX = x1;
    r.endY = y1;
    if (r.code == kSegmentClockwise || r.code == kSegmentCounterClockwise) {
        r.code = r.code == kSegmentClockwise ? kSegmentCounterClockwise : kSegmentClockwise;
        r.i = x1 + r.i - x2;
        r.j = y1 + r.j - y2;
    }
}

bool SortSegments(const WorkFiles& files, ImportProgress& progress) {
    StepFiles step(files);
    if (!step.Open()) return true;
    const long count = step.CountRecords();
    if (count == 0) return true;
    StartProgress(progress, "Sorting Data...");
    std::vector<ImportSegmentRecord> records;
    records.reserve(static_cast<size_t>(count));
    ImportSegmentRecord record;
    while (ReadSegmentRecord(step.Work(), files.form, record)) records.push_back(record);
    ProgressSteps steps(progress, static_cast<int>(records.size()));
    for (const ImportSegmentRecord& ordered : OrderSegments(records, files.form == RecordForm::kDxf)) {
        WriteSegmentRecord(step.Second(), files.form, ordered);
        steps.Advance();
    }
    return step.Finish();
}

bool ScaleSegments(const WorkFiles& files, ImportProgress& progress, DrawingBox& box, float factor) {
    return MoveAll(files, progress, "Scaling Data...", box, box.MiddleX(), box.MiddleY(), factor, 0.0f);
}

bool RotateSegments(const WorkFiles& files, ImportProgress& progress, DrawingBox& box,
                    int centre, float angleDeg) {
    if (!(angleDeg > 0.0f && angleDeg < 360.0f) || centre < 1 || centre > 9) return true;
    const int column = (centre - 1) % 3;
    const int row = (centre - 1) / 3;
    const float pivotX = column == 0 ? box.minX : column == 1 ? box.MiddleX() : box.maxX;
    const float pivotY = row == 0 ? box.minY : row == 1 ? box.MiddleY() : box.maxY;
    return MoveAll(files, progress, "Rotating Data...", box, pivotX, pivotY, 1.0f,
                   angleDeg / 180.0f * kPi);
}

}  // namespace import
