// The DXF reader's passes: the pre-scan, the layer list, and one pass over the entities
// that keeps each layer's segments apart, written to `dxf.tmp` layer after layer.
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
    // Owned by this struct and closed once, on every way out of the pass; null when the open
    // failed.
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

// The first ELLIPSE, INSERT or binary mark decides the result, so whichever stands earlier in the
// file is reported. hasSplines_ is only ever set here, not cleared, and it can be set even when
// the scan then returns an error.
int CDxfToGcode::PreScan(const std::string& path) {
    SharedFile file(OpenFileShared(path.c_str(), "rt"));
    if (file.file == nullptr) return kPreScanNotFound;
    DxfLineScanner in(file.file);
    bool entities = false;
    while (in.ReadTextLine()) {
        const std::string& line = in.Line();
        // A prefix is enough here, so trailing blanks after the word do no harm, while the other
        // words must match the whole line.
        if (line.compare(0, kEntities.size(), kEntities) == 0) entities = true;
        if (line == "SPLINE") hasSplines_ = true;
        if (line == "ELLIPSE") return kPreScanEllipse;
        if (line == "INSERT") return kPreScanInsert;
        if (line == "AutoCAD Binary DXF") return kPreScanBinary;
        if (line == "EOF") break;
    }
    return entities ? kPreScanOk : kPreScanNoEntities;
}

// Looks at the whole file, not just its entities, so the list may hold names no entity uses; such
// a layer simply ends up without segments.
bool CDxfToGcode::CollectLayers(const std::string& path) {
    SharedFile file(OpenFileShared(path.c_str(), "rt"));
    if (file.file == nullptr) return false;
    DxfLineScanner in(file.file);
    layers_.clear();
    std::unordered_set<std::string> known;
    for (;;) {
        const int found = in.FindRaw({"8", "  8", "EOF"});
        if (found < 0 || found == 2 || !in.ReadLeftStripped()) break;
        // The set drops repeats while the vector keeps the order of first appearance, which
        // becomes the layer order of the work file.
        if (known.insert(in.Line()).second) layers_.push_back(in.Line());
    }
    return true;
}

// The work file holds the segments grouped by layer, layers in the order of the list, and
// within a layer in file order: what one pass per layer would write, from one reading.
bool CDxfToGcode::ReadLayers(ImportProgress& progress, const std::string& path) {
    // Opening for writing empties any earlier work file, even if the drawing then fails to open.
    SharedFile work(OpenFileShared(files_.work.c_str(), "wb"));
    if (work.file == nullptr) return false;
    progress.SetRange(0, 100);
    progress.SetPosition(0);
    ProgressSteps steps(progress, static_cast<int>(layers_.size()));
    progress.SetStatus(TranslateText("Processing Image..."));
    layerIndexes_.clear();
    // Each name maps to its position in layers_, the same index that layerSegments_ uses.
    for (size_t index = 0; index < layers_.size(); ++index) layerIndexes_.emplace(layers_[index], index);
    layerSegments_.assign(layers_.size(), LayerSegments{});
    // A drawing without layers is not opened again; the work file stays empty and the call still
    // succeeds.
    if (!layers_.empty()) {
        SharedFile drawing(OpenFileShared(path.c_str(), "rt"));
        if (drawing.file == nullptr) return false;
        DxfLineScanner in(drawing.file);
        if (in.FindStripped({kEntities}) < 0 || !in.ReadTextLine()) {
            ShowError("Unsupported DXF Format, No [ENTITIES] Found.");
            return false;
        }
        ReadEntities(in);
    }
    for (const LayerSegments& layer : layerSegments_) {
        for (const ImportSegmentRecord& record : layer.records) {
            WriteSegmentRecord(work.file, RecordForm::kDxf, record);
            ExtendBoxRecord(box_, record);
        }
        steps.Advance();
    }
    // The segments are on their way to the work file, so their memory is released. entityLayer_
    // may still hold an old index, so no segment may be emitted until the vector is filled again.
    layerSegments_.clear();
    layerSegments_.shrink_to_fit();
    // Writes are buffered, so a full disk may show only at the flush. ferror also catches a write
    // that failed earlier, and both must be asked before the destructor closes the file.
    const bool written = std::fflush(work.file) == 0 && std::ferror(work.file) == 0;
    return written;
}

CDxfToGcode::LayerSegments& CDxfToGcode::EntityLayer() {
    // The reference stays valid only while layerSegments_ keeps its size.
    return entityLayer_ >= 0 ? layerSegments_[static_cast<size_t>(entityLayer_)] : unlisted_;
}

void CDxfToGcode::ReadEntities(DxfLineScanner& in) {
    entityLayer_ = -1;
    for (;;) {
        // The case numbers follow the order of the words, so both must change together. Whole
        // lines are compared, so LINE does not match POLYLINE. The default takes both EOF and -1,
        // the end of the file.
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

// Must run before an entity's segments are emitted, as it selects the layer they go to. The name
// is stripped on the left only, as in CollectLayers, or the lookup would miss names with trailing
// blanks.
bool CDxfToGcode::ReadEntityLayer(DxfLineScanner& in, std::string& layer) {
    if (in.FindRaw({"8", "  8"}) < 0 || !in.ReadLeftStripped()) return false;
    layer = in.Line();
    const auto known = layerIndexes_.find(layer);
    entityLayer_ = known != layerIndexes_.end() ? known->second : -1;
    return true;
}

// An entity's segments go to the layer its reader named last (a polyline's, for its
// vertices' segments).
void CDxfToGcode::EmitEntity(const DxfEntity& entity) {
    // A dropped entity also leaves the layer's last point where it was.
    if (entity.type == DxfEntity::Type::kNull || entityLayer_ < 0) return;
    if (entity.type == DxfEntity::Type::kLine) {
        WriteSegment(kSegmentLine, entity.startX, entity.startY, entity.endX, entity.endY, 0.0f, 0.0f);
    } else {
        // Arcs and circles share one record form, and only the direction picks the code.
        WriteSegment(entity.counterClockwise ? kSegmentCounterClockwise : kSegmentClockwise, entity.startX,
                     entity.startY, entity.endX, entity.endY, entity.i, entity.j);
    }
    // The next polyline segment starts from this point. After a segment from (0, 0) to (5, 0) it
    // begins at (5, 0), even if the layer's records have grown meanwhile.
    LayerSegments& layer = EntityLayer();
    layer.lastX = entity.endX;
    layer.lastY = entity.endY;
}

void CDxfToGcode::WriteSegment(int code, float x1, float y1, float x2, float y2, float i, float j) {
    ImportSegmentRecord record;
    record.code = code;
    record.used = 0;
    record.layer = entityLayer_;
    record.startX = x1;
    record.startY = y1;
    record.endX = x2;
    record.endY = y2;
    record.i = i;
    record.j = j;
    // The record is only kept in memory here; ReadLayers writes it out once all entities are read,
    // which is what groups the file by layer.
    EntityLayer().records.push_back(record);
}

}  // namespace import
