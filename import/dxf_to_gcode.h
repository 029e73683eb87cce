// The DXF converter: a drawing's lines, arcs, circles and polylines become segment records
// in the work file `dxf.tmp`, are chained, scaled and rotated there, and are written out
// as a G-code job.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "import/dxf_line_scanner.h"
#include "import/import_progress.h"
#include "import/import_segment.h"
#include "import/import_settings.h"
#include "import/segment_steps.h"

namespace import {

// One entity, or one polyline segment, while it is read.
struct DxfEntity {
    enum class Type { kNull, kLine, kArc, kCircle };
    Type type = Type::kNull;
    float startX = 0.0f;
    float startY = 0.0f;
    float endX = 0.0f;
    float endY = 0.0f;
    float i = 0.0f;  // centre minus start
    float j = 0.0f;
    bool counterClockwise = true;
    std::string layer;
    bool endFlag = false;  // a light-weight vertex met the "0" that ends its polyline
};

// Pre-scan results.
enum PreScanResult : int {
    kPreScanOk = 1,
    kPreScanNotFound = 0,
    kPreScanEllipse = -1,
    kPreScanInsert = -2,
    kPreScanBinary = -3,
    kPreScanNoEntities = -4,
};

// The arc of a polyline segment from (x1, y1) to (x2, y2) with bulge `bulge`.
DxfEntity BulgeToArc(float x1, float y1, float x2, float y2, float bulge);
// A polyline segment from (x1, y1) to (x2, y2): straight at bulge 0, else its arc.
DxfEntity PolylineSegment(float x1, float y1, float x2, float y2, float bulge);

class CDxfToGcode {
public:
    CDxfToGcode();

    // The whole conversion of `inputPath` into the job `outputPath`. 1 when the job file
    // is written, 0 on failure (the reader has told the operator why, where it says).
    // Runs on the caller's thread; `progress` may be null.
    int Convert(ImportProgress* progress, const std::string& inputPath, const std::string& outputPath,
                const ImportSettings& settings);

    // The reader's steps, in the order Convert runs them.
    int PreScan(const std::string& path);
    bool HasSplines() const { return hasSplines_; }
    // Runs the spline converter on `path`; on success `convertedPath` names its output.
    bool ConvertSplines(ImportProgress& progress, const std::string& path, std::string& convertedPath);
    bool CollectLayers(const std::string& path);
    bool ReadLayers(ImportProgress& progress, const std::string& path);

    // How long the spline converter may run before it is killed.
    void SetConverterTimeout(double seconds) { converterTimeoutS_ = seconds; }

    const std::vector<std::string>& Layers() const { return layers_; }
    const DrawingBox& Box() const { return box_; }
    const WorkFiles& Files() const { return files_; }

private:
    // One layer's segments as the single pass over the entities meets them, and its last
    // point: each layer chains on from its own last segment, whatever other layers'
    // entities stand between.
    struct LayerSegments {
        std::vector<ImportSegmentRecord> records;
        float lastX = 1e8f;
        float lastY = 1e8f;
    };

    void ReadEntities(DxfLineScanner& in);
    // The last point of the entity's layer: the end of its last segment, the start of its
    // next polyline segment.
    LayerSegments& EntityLayer();
    bool ReadEntityLayer(DxfLineScanner& in, std::string& layer);
    DxfEntity ReadLineEntity(DxfLineScanner& in);
    DxfEntity ReadCircle(DxfLineScanner& in);
    DxfEntity ReadArc(DxfLineScanner& in);
    void ReadPolyline(DxfLineScanner& in);
    DxfEntity ReadVertex(DxfLineScanner& in, float xFactor);
    void ReadLwPolyline(DxfLineScanner& in);
    DxfEntity ReadLwVertex(DxfLineScanner& in, float xFactor, bool& atEnd);
    // The closing segment of a closed polyline, from the last point to its first vertex.
    void EmitClosing(const std::string& layer, float firstX, float firstY);
    // A polyline starts its first segment at its first vertex.
    void StartPolyline(float firstX, float firstY);
    void EmitEntity(const DxfEntity& entity);
    void WriteSegment(int code, float x1, float y1, float x2, float y2, float i, float j);
    void ShowError(const char* text) const;

    WorkFiles files_;
    std::vector<std::string> layers_;
    std::unordered_map<std::string, int> layerIndexes_;
    std::vector<LayerSegments> layerSegments_;
    // The layer of the entity being read; -1 for a layer not in the list, whose entities
    // are read and dropped (their last point is `unlisted_`'s).
    int entityLayer_ = -1;
    LayerSegments unlisted_;
    float pendingBulge_ = 0.0f;
    DrawingBox box_;
    bool hasSplines_ = false;
    double converterTimeoutS_ = 60.0;
};

}  // namespace import
