// The DXF reader's passes: the pre-scan, the layer list, and one pass over the entities
// per layer, each segment appended to `dxf.tmp` as a record of its layer.
#include <cstring>
#include <unordered_set>

#include "data/texts/texts.h"
#include "import/dxf_to_gcode.h"
#include "platform/files.h"
#include "platform/operator_services.h"

namespace import {
namespace {

constexpr std::string_view kEntities = "ENTITIES";

// Closes a file opened through OpenFileShared when the pass leaves.
struct SharedFile {
    FILE* file;
    explicit SharedFile(FILE* f) : file(f) {}
    ~SharedFile() {
        if (file != nullptr) CloseFileShared(file);
    }
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;
};

}  // namespace

void CDxfToGcode::ShowError(const char* text) const {
    platform::GetOperatorPrompt().MessageBox(TranslateText(text), TranslateText("Error"),
                                             {platform::BoxButtons::Ok, platform::BoxIcon::Warning});
}

int CDxfToGcode::PreScan(const std::string& path) {
    SharedFile file(OpenFileShared(path.c_str(), "rt"));
    if (file.file == nullptr) return kPreScanNotFound;
    DxfLineScanner in(file.file);
    bool entities = false;
    while (in.ReadTextLine()) {
        const std::string& line = in.Line();
        if (line.compare(0, kEntities.size(), kEntities) == 0) entities = true;
        if (line == "SPLINE") hasSplines_ = true;
        if (line == "ELLIPSE") return kPreScanEllipse;
        if (line == "INSERT") return kPreScanInsert;
        if (line == "AutoCAD Binary DXF") return kPreScanBinary;
        if (line == "EOF") break;
    }
    return entities ? kPreScanOk : kPreScanNoEntities;
}

bool CDxfToGcode::CollectLayers(const std::string& path) {
    SharedFile file(OpenFileShared(path.c_str(), "rt"));
    if (file.file == nullptr) return false;
    DxfLineScanner in(file.file);
    layers_.clear();
    std::unordered_set<std::string> known;
    for (;;) {
        const int found = in.FindRaw({"8", "  8", "EOF"});
        if (found < 0 || found == 2 || !in.ReadLeftStripped()) break;
        if (known.insert(in.Line()).second) layers_.push_back(in.Line());
    }
    return true;
}

bool CDxfToGcode::ReadLayers(ImportProgress& progress, const std::string& path) {
    SharedFile work(OpenFileShared(files_.work.c_str(), "wb"));
    if (work.file == nullptr) return false;
    work_ = work.file;
    progress.SetRange(0, 100);
    progress.SetPosition(0);
    ProgressSteps steps(progress, static_cast<int>(layers_.size()));
    progress.SetStatus(TranslateText("Processing Image..."));
    bool ok = true;
    for (size_t index = 0; index < layers_.size() && ok; ++index) {
        currentLayer_ = layers_[index];
        currentLayerIndex_ = static_cast<int>(index);
        SharedFile drawing(OpenFileShared(path.c_str(), "rt"));
        if (drawing.file == nullptr) {
            ok = false;
            break;
        }
        DxfLineScanner in(drawing.file);
        if (in.FindStripped({kEntities}) < 0 || !in.ReadTextLine()) {
            ShowError("Unsupported DXF Format, No [ENTITIES] Found.");
            ok = false;
            break;
        }
        ReadEntities(in);
        steps.Advance();
    }
    work_ = nullptr;
    const bool written = std::fflush(work.file) == 0 && std::ferror(work.file) == 0;
    return ok && written;
}

void CDxfToGcode::ReadEntities(DxfLineScanner& in) {
    lastX_ = 1e8f;
    lastY_ = 1e8f;
    for (;;) {
        switch (in.FindStripped({"LINE", "ARC", "CIRCLE", "POLYLINE", "LWPOLYLINE", "EOF"})) {
        case 0: EmitEntity(ReadLineEntity(in)); break;
        case 1: EmitEntity(ReadArc(in)); break;
        case 2: EmitEntity(ReadCircle(in)); break;
        case 3: ReadPolyline(in); break;
        case 4: ReadLwPolyline(in); break;
        default: return;
        }
    }
}

bool CDxfToGcode::ReadEntityLayer(DxfLineScanner& in, std::string& layer) {
    if (in.FindRaw({"8", "  8"}) < 0 || !in.ReadLeftStripped()) return false;
    layer = in.Line();
    in.SetNumbersWanted(layer == currentLayer_);
    return true;
}

void CDxfToGcode::EmitEntity(const DxfEntity& entity) {
    if (entity.type == DxfEntity::Type::kNull || entity.layer != currentLayer_) return;
    if (entity.type == DxfEntity::Type::kLine) {
        WriteSegment(kSegmentLine, entity.startX, entity.startY, entity.endX, entity.endY, 0.0f, 0.0f);
    } else {
        WriteSegment(entity.counterClockwise ? kSegmentCounterClockwise : kSegmentClockwise, entity.startX,
                     entity.startY, entity.endX, entity.endY, entity.i, entity.j);
    }
    lastX_ = entity.endX;
    lastY_ = entity.endY;
}

void CDxfToGcode::WriteSegment(int code, float x1, float y1, float x2, float y2, float i, float j) {
    ImportSegmentRecord record;
    record.code = code;
    record.used = 0;
    record.layer = currentLayerIndex_;
    record.startX = x1;
    record.startY = y1;
    record.endX = x2;
    record.endY = y2;
    record.i = i;
    record.j = j;
    WriteSegmentRecord(work_, RecordForm::kDxf, record);
    ExtendBoxRecord(box_, record);
}

}  // namespace import
