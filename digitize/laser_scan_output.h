// A laser scan data file turned into a model: the post-processing steps (reduce, invert,
// filter, offset, smooth), each a function over the grid's arrays whose result is written
// as a file of the same format beside the scan data, and the STL and CSN converters.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "digitize/laser_raster_geometry.h"

namespace laserprobe {

inline constexpr int kOutputStl = 0;
inline constexpr int kOutputCsn = 1;

// A scan data file in memory: point (r, c) at c + r × columns.
struct ScanGrid {
    ScanHeader header;
    int columns = 0;
    int rows = 0;
    std::vector<ScanPoint> points;
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
};

// Reads the header and at most columns × rows points (fewer when the file ends early:
// the missing points stay zero). False when the file cannot be opened or has no header.
bool ReadScanGrid(const std::string& name, ScanGrid& grid);
bool WriteScanGrid(const std::string& name, const ScanGrid& grid);

// The steps, on the heights (and x for Invert) of a grid.
void ReduceHeights(ScanGrid& grid, float tolerance);
void InvertGrid(ScanGrid& grid, float referenceHeight);
// Points below `minimumSnr` or with a status get the mean of the nearest good heights in
// eight directions; with none found they keep their own.
void FillHoles(ScanGrid& grid, float minimumSnr);
float FillHole(const ScanGrid& grid, const std::vector<char>& good, int column, int row);
void OffsetAlternateLines(ScanGrid& grid, float offset);
// Smoothing window for a density in points per unit: 7 from 200, 5 from 100, else 3.
int SmoothingWindow(double pointsPerUnit);
void SmoothHeights(ScanGrid& grid);

// A point as the model takes it: height from the reference, in the unit's scale, plus
// the height offset; a rotational scan's point turned about the scan axis.
ScanPoint OutputPoint(const ScanPoint& point, const ScanHeader& header, float heightOffset);
ScanPoint RotatePoint(const ScanPoint& point, int sign);

// Status and progress per row; either may be unset.
struct OutputProgress {
    std::function<void(const std::string& status)> status;
    std::function<void(int percent)> progress;
};

// Binary STL of 2 (C - 1)(R - 1) facets; CSN lines "x,y,z". 1 written, -1 failed.
int WriteStl(const ScanGrid& grid, const std::string& name, float heightOffset, int rotationSign,
             const OutputProgress* progress);
int WriteCsn(const ScanGrid& grid, const std::string& name, float heightOffset, int rotationSign,
             const OutputProgress* progress);

// One run of the output: the choices of the output dialog.
struct ScanOutputRun {
    std::string dataFile;
    std::string outputFile;
    int outputType = kOutputStl;
    float minimumSnr = 0.65f;
    float heightOffset = 0.0f;
    float tolerance = 0.0f;
    float lineOffset = 0.0f;
    int invert = 0;
    int postProcess = 1;
    int rotationSign = 1;
};
// The stored choices (the laser scan settings).
ScanOutputRun StoredOutputRun();

// The chain and the converter: 1 written; -1 when a step or the converter failed (the
// status line names the first that did).
int RunScanOutput(const ScanOutputRun& run, const OutputProgress* progress);

}  // namespace laserprobe

namespace laserprobe {
// The output type a chosen file's extension selects (its first three letters, any case):
// kOutputStl, kOutputCsn, or -1 for any other.
int OutputTypeForName(const std::string& name);
}  // namespace laserprobe
