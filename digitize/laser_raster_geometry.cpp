// Counts, over-travel, line fitting and the scan data file's records.
#include "digitize/laser_raster_geometry.h"

#include <cmath>

#include "interp/command_values.h"

namespace laserprobe {
namespace {

// Float arithmetic leaves 0..10 at 50 per unit a hair below 501.
constexpr double kWholeSlack = 1e-3;

// Drops a real fraction but forgives rounding: 501.5 becomes 501, and 500.9999 becomes 501 as
// well. Negative input gives 0.
int Whole(double value) { return value <= 0.0 ? 0 : IntValue(std::floor(value + kWholeSlack)); }

// A missing file and a short write both come back as false.
bool WriteFloats(std::FILE* file, const float* values, std::size_t count) {
    return file != nullptr && std::fwrite(values, sizeof(float), count, file) == count;
}

bool ReadFloats(std::FILE* file, float* values, std::size_t count) {
    return file != nullptr && std::fread(values, sizeof(float), count, file) == count;
}

}  // namespace

const char* RefusalText(RasterRefusal refusal) {
    switch (refusal) {
    case RasterRefusal::kInvalidSize: return "Invalid Scan Size.";
    case RasterRefusal::kRotationStart: return "Rotation start must be between 0 and 360 degrees.";
    case RasterRefusal::kRotationEnd: return "Rotation end must be between 0 and 360 degrees.";
    case RasterRefusal::kNone: break;
    }
    return "";
}

int PointsPerLine(const RasterRequest& r) {
    // The 1 counts the point at the far end: 0 to 10 at 50 per unit with 10 over-travel points
    // gives 500 + 1 + 20 = 521.
    return Whole(static_cast<double>(r.scanEnd - r.scanStart) * r.pointsPerUnit + 1.0 + 2.0 * r.overTravelPoints);
}

int LineCount(const RasterRequest& r) {
    // A begun line distance raises the whole part: 20 distances hand 21.9999 to IntValue, 20.2
    // hand over 22.1999.
    return IntValue(static_cast<double>(r.stepEnd - r.stepStart) * r.linesPerUnit + 1.0 + 0.9999);
}

// Leaves geometry untouched on refusal. It does not set overTravel, which the caller must fill in.
// Equal start and end are accepted and give a single point or line.
RasterRefusal PlanRaster(const RasterRequest& request, RasterGeometry& geometry) {
    if (request.scanStart > request.scanEnd || request.stepStart > request.stepEnd) {
        return RasterRefusal::kInvalidSize;
    }
    int fullRotation = 0;
    if (request.scanType == kRotationalScan) {
        if (request.stepStart < 0.0f || request.stepStart > kFullTurn) return RasterRefusal::kRotationStart;
        if (request.stepEnd < 0.0f || request.stepEnd > kFullTurn) return RasterRefusal::kRotationEnd;
        // For a full turn the last line lies where the first does, so ReadLine writes the kept
        // first line there again.
        fullRotation = request.stepStart <= 0.0f && request.stepEnd >= kFullTurn ? 1 : 0;
    }
    geometry.request = request;
    geometry.points = PointsPerLine(request);
    geometry.lineCount = LineCount(request);
    geometry.fullRotation = fullRotation;
    return RasterRefusal::kNone;
}

float OverTravelDistance(float acceleration, float feed, float factor) {
    // Avoids dividing by zero; OverTravelInUse then falls back to its least distance.
    if (acceleration <= 0.0f) return 0.0f;
    const double a = acceleration;
    const double ratio = feed / a;
    // Acceleration 100, feed 600 and factor 1 give 100 / 60 * 36 * 0.5 = 30.
    return static_cast<float>(a / 60.0 * ratio * ratio * 0.5 * factor);
}

float OverTravelInUse(float stored, int overTravelPoints, int pointsPerUnit, float stepsPerUnit) {
    // One motor step is added so the line starts outside the trigger window: 10 points at 50 per
    // unit and 1000 steps per unit need 0.201. pointsPerUnit must not be zero.
    const float least = static_cast<float>(overTravelPoints) / static_cast<float>(pointsPerUnit) +
                        (stepsPerUnit > 0.0f ? 1.0f / stepsPerUnit : 0.0f);
    return stored > least ? stored : least;
}

bool ResampleLine(const MeasurementRecord* measured, int count, int points, int counterWrap,
                  MeasurementRecord* out) {
    // Next free place in the output. Counters 9, 10, 13 fill place 0 from the second measurement
    // and places 1 to 3 from the third, so j ends at 4.
    int j = 0;
    for (int i = 1; i < count; ++i) {
        const int now = ReadField<std::uint16_t>(measured[i], kCounterAt);
        const int before = ReadField<std::uint16_t>(measured[i - 1], kCounterAt);
        int gap = 0;
        if (now > before) gap = now - before - 1;
        // counterWrap is the counter's highest value: with 65535, going from 65534 to 1 misses two
        // counts, 65535 and 0.
        if (now < before) gap = now + counterWrap - before;
        for (int k = j; k <= j + gap; ++k) {
            // Surplus records are not stored, but j still counts them, so the final comparison
            // fails.
            if (k < points) out[k] = measured[i];
        }
        j += gap + 1;
    }
    return j == points;
}

bool WriteScanHeader(std::FILE* file, const ScanHeader& h) {
    // The order must match ReadScanHeader, and six floats make up kScanHeaderBytes, the length
    // NextLine cuts the file back to on a restart.
    const float values[6] = {h.pointsPerLine, h.lineCount, h.scanType, h.pointsPerUnit, h.referenceHeight, h.unitCode};
    return WriteFloats(file, values, 6);
}

bool ReadScanHeader(std::FILE* file, ScanHeader& h) {
    float values[6];
    // A short read leaves h unchanged.
    if (!ReadFloats(file, values, 6)) return false;
    h = {values[0], values[1], values[2], values[3], values[4], values[5]};
    return true;
}

bool WriteScanPoint(std::FILE* file, const ScanPoint& p) {
    // Same order as in ReadScanPoint; five floats make up kScanPointBytes.
    const float values[5] = {p.x, p.y, p.z, p.snr, p.status};
    return WriteFloats(file, values, 5);
}

bool ReadScanPoint(std::FILE* file, ScanPoint& p) {
    float values[5];
    // False at the end of the file too, with p left as it was.
    if (!ReadFloats(file, values, 5)) return false;
    p = {values[0], values[1], values[2], values[3], values[4]};
    return true;
}

}  // namespace laserprobe
