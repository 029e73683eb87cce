// What a laser raster scan is made of, without the probe or the machine: the line and
// point counts, the over-travel, the fitting of a line's measurements to its points, the
// scan data file's records, and the hooks the screen fills in.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include "digitize/laser_probe_records.h"

namespace laserprobe {

inline constexpr int kSurfaceScan = 1;
inline constexpr int kRotationalScan = 2;
inline constexpr int kOneWay = 1;
inline constexpr int kAlternating = 2;
inline constexpr float kFullTurn = 360.0f;

inline constexpr int kErrorNotArmed = 70;
inline constexpr int kErrorBuffer = 71;
inline constexpr int kErrorCount = 72;
inline constexpr int kErrorCommunication = 73;
inline constexpr int kNoticeCreatingOutput = 40;
inline constexpr int kNoticeOutputCreated = 41;
inline constexpr int kNoticeOutputFailed = 42;
inline constexpr int kNoticeScanDataNotOpened = 43;

// The scan as the operator set it up.
struct RasterRequest {
    float scanStart = 0.0f;
    float scanEnd = 0.0f;
    float stepStart = 0.0f;
    float stepEnd = 0.0f;
    int pointsPerUnit = 1;
    int linesPerUnit = 1;
    int overTravelPoints = 0;
    int scanType = kSurfaceScan;
};

// The scan as it runs.
struct RasterGeometry {
    RasterRequest request;
    int points = 0;  // P: measurements per line, over-travel points included
    int lineCount = 0;
    int fullRotation = 0;
    float overTravel = 0.0f;  // in use before and after each line
};

enum class RasterRefusal { kNone, kInvalidSize, kRotationStart, kRotationEnd };
const char* RefusalText(RasterRefusal refusal);

// Counts and rotation of a request; kNone when it can run. P is a whole number: a
// fractional count could never match the measurements of a line.
RasterRefusal PlanRaster(const RasterRequest& request, RasterGeometry& geometry);
int PointsPerLine(const RasterRequest& request);
int LineCount(const RasterRequest& request);
// The distance the scan axis needs to reach its feed: (a / 60) (F / a)^2 / 2 × factor.
float OverTravelDistance(float acceleration, float feed, float factor);
// The stored distance, or the least that still holds the over-travel points.
float OverTravelInUse(float stored, int overTravelPoints, int pointsPerUnit, float stepsPerUnit);

// Fits `count` measurements to `points` records by their counters: measurement 0 is
// dropped, a counter gap repeats the measurement after it. False when they do not give
// exactly `points`.
bool ResampleLine(const MeasurementRecord* measured, int count, int points, int counterWrap,
                  MeasurementRecord* out);

// The scan data file: a 24-byte header, then 20-byte points, all float32.
struct ScanHeader {
    float pointsPerLine = 0.0f;
    float lineCount = 0.0f;
    float scanType = 0.0f;
    float pointsPerUnit = 0.0f;
    float referenceHeight = 0.0f;
    float unitCode = 0.0f;
};
struct ScanPoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float snr = 0.0f;
    float status = 0.0f;
};
inline constexpr long kScanHeaderBytes = 24;
inline constexpr long kScanPointBytes = 20;
bool WriteScanHeader(std::FILE* file, const ScanHeader& header);
bool ReadScanHeader(std::FILE* file, ScanHeader& header);
bool WriteScanPoint(std::FILE* file, const ScanPoint& point);
bool ReadScanPoint(std::FILE* file, ScanPoint& point);

// One scanned line for the live image.
struct ScanPixelLine {
    const std::uint8_t* samples = nullptr;  // kMeasurementSize bytes each
    float threshold = 0.0f;
    int count = 0;
    int direction = 1;
    int trim = 0;
    int row = 0;
    int rows = 0;
};

// What the screen lends the scan: the parameters and output dialogs (1 when confirmed)
// and the live image. Unset hooks: no dialog is shown (the stored values stand) and no
// image is drawn.
struct RasterHooks {
    std::function<int()> parametersDialog;
    std::function<int()> outputDialog;
    std::function<void(int mode, int columns, int rows, float low, float high)> beginImage;
    std::function<void(const ScanPixelLine& line)> updateImage;
};

}  // namespace laserprobe
