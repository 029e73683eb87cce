// The output chain of a laser scan: each step reads the current file whole, changes its
// arrays and writes the next file; the converter reads the last one.
#include "digitize/laser_scan_output.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cctype>
#include <cstring>

#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "platform/files.h"

namespace laserprobe {
namespace {

// Turns a recorded scan file into an STL mesh or a text list of points. StoredOutputRun gathers
// the settings, and RunScanOutput passes the data through the filters that are due, then hands the
// last good file to WriteStl or WriteCsn. In between, the data lives in a ScanGrid whose points
// lie line after line in one array, and the passes rely on that layout. The filters work on z as a
// measured distance; ModelPoint turns it into a height, and for rotational scans into a position
// around the axis, only during conversion.
constexpr double kPi = 3.1415927;
constexpr float kMillimetresPerInch = 25.4f;
constexpr float kMillimetresPerCentimetre = 10.0f;
constexpr int kUnitInch = 0;
constexpr int kUnitCentimetre = 1;

// Header counts and codes are stored as floats. The negated test also catches NaN, and the upper
// limit keeps the cast within int, so 12.9 gives 12 while NaN, -3 and 1e9 give 0. ReadScanGrid
// rejects a count of 0, but for a unit code 0 is a real value, the inch.
int Truncated(float value) {
    if (!(value > 0.0f) || value > 1e8f) return 0;
    return static_cast<int>(value);
}

// No range check: callers keep column and row inside the grid.
float& Z(ScanGrid& grid, int column, int row) {
    return grid.points[static_cast<std::size_t>(column + row * grid.columns)].z;
}

void Report(const OutputProgress* progress, const std::string& status) {
    if (progress != nullptr && progress->status) progress->status(status);
}

void Advance(const OutputProgress* progress, int row, int rows) {
    if (progress != nullptr && progress->progress && rows > 0) progress->progress(100 * row / rows);
}

// Closes the file on whichever return path a reader or writer takes, so early returns need no
// cleanup of their own.
struct FileCloser {
    std::FILE* file;
    ~FileCloser() {
        if (file != nullptr) CloseFileShared(file);
    }
};

}  // namespace

bool ReadScanGrid(const std::string& name, ScanGrid& grid) {
    std::FILE* file = OpenFileShared(name.c_str(), "rb");
    if (file == nullptr) return false;
    FileCloser closer{file};
    grid = ScanGrid{};
    if (!ReadScanHeader(file, grid.header)) return false;
    grid.columns = Truncated(grid.header.pointsPerLine);
    grid.rows = Truncated(grid.header.lineCount);
    // A header that promises more than the file holds must not size the arrays.
    std::fseek(file, 0, SEEK_END);
    const long bytes = std::ftell(file);
    // Measuring the size left the position at the end of the file; the points are read from just
    // behind the header.
    std::fseek(file, kScanHeaderBytes, SEEK_SET);
    const long held = bytes > kScanHeaderBytes ? (bytes - kScanHeaderBytes) / kScanPointBytes : 0;
    // Must stay ahead of the next line, which divides by the column count.
    if (grid.columns == 0 || grid.rows == 0) return false;
    // Keeps only whole lines. With 100 columns and 50 lines promised but 4250 points held, 42
    // lines are read and the last 50 points are dropped.
    if (const long wholeRows = held / grid.columns; wholeRows < grid.rows) grid.rows = static_cast<int>(wholeRows);
    if (grid.rows == 0) return false;
    grid.points.resize(static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows));
    bool first = true;
    for (ScanPoint& point : grid.points) {
        if (!ReadScanPoint(file, point)) return false;
        // The first point seeds the limits; starting them from 0 would stretch the extent of a
        // scan that lies away from the origin, and InvertGrid and SmoothHeights depend on that
        // extent.
        if (first) {
            grid.minX = grid.maxX = point.x;
            grid.minY = grid.maxY = point.y;
            first = false;
        }
        grid.minX = std::min(grid.minX, point.x);
        grid.maxX = std::max(grid.maxX, point.x);
        grid.minY = std::min(grid.minY, point.y);
        grid.maxY = std::max(grid.maxY, point.y);
    }
    return true;
}

bool WriteScanGrid(const std::string& name, const ScanGrid& grid) {
    std::FILE* file = OpenFileShared(name.c_str(), "wb");
    if (file == nullptr) return false;
    FileCloser closer{file};
    // The header goes out as it was read. If ReadScanGrid cut the line count, the new file still
    // promises the old number, and the next read cuts it again from the file size.
    if (!WriteScanHeader(file, grid.header)) return false;
    for (const ScanPoint& point : grid.points) {
        if (!WriteScanPoint(file, point)) return false;
    }
    return true;
}

void ReduceHeights(ScanGrid& grid, float tolerance) {
    for (int r = 0; r < grid.rows; ++r) {
        float kept = Z(grid, 0, r);
        for (int c = 0; c < grid.columns; ++c) {
            float& z = Z(grid, c, r);
            if (tolerance > std::fabs(kept - z)) {
                z = kept;
            } else {
                kept = z;
            }
        }
    }
}

// Mirrors x about the middle of the scan and z about the reference height: with x from 0 to 10 and
// a reference of 50, the point x 2, z 48 moves to x 8, z 52. The two mirrorings together make a
// half turn, so the facets built later keep their winding. The x limits stay valid because the two
// ends merely change places.
void InvertGrid(ScanGrid& grid, float referenceHeight) {
    const float span = grid.minX + grid.maxX;
    for (ScanPoint& point : grid.points) {
        point.x = span - point.x;
        point.z = 2.0f * referenceHeight - point.z;
    }
}

// Walks from the hole in eight directions, stops at the first good point in each and averages what
// it finds. Distance carries no weight: finds of 10 and 12 give 11 however far away they lie. A
// walk that leaves the grid adds nothing, and a hole with no good point in any direction keeps its
// own height.
float FillHole(const ScanGrid& grid, const std::vector<char>& good, int column, int row) {
    constexpr int kWalks[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    double sum = 0.0;
    int found = 0;
    for (const auto& walk : kWalks) {
        float value = -1.0f;
        for (int c = column, r = row; c >= 0 && c < grid.columns && r >= 0 && r < grid.rows; c += walk[0], r += walk[1]) {
            const std::size_t at = static_cast<std::size_t>(c + r * grid.columns);
            if (good[at] != 0) {
                value = grid.points[at].z;
                break;
            }
        }
        // The -1 set above marks a walk without a find, so a good point with a negative height is
        // left out of the average as well.
        if (value >= 0.0f) {
            sum += value;
            ++found;
        }
    }
    const float own = grid.points[static_cast<std::size_t>(column + row * grid.columns)].z;
    return found == 0 ? own : static_cast<float>(sum / found);
}

void FillHoles(ScanGrid& grid, float minimumSnr) {
    std::vector<char> good(grid.points.size());
    for (std::size_t n = 0; n < grid.points.size(); ++n) {
        // A point counts as good only with enough signal and a status of exactly 0. FillHole takes
        // its averages from these points alone, so one filled hole does not feed another.
        good[n] = grid.points[n].snr >= minimumSnr && grid.points[n].status == 0.0f ? 1 : 0;
    }
    std::vector<float> filled(grid.points.size());
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            const std::size_t at = static_cast<std::size_t>(c + r * grid.columns);
            filled[at] = good[at] != 0 ? grid.points[at].z : FillHole(grid, good, c, r);
        }
    }
    for (std::size_t n = 0; n < filled.size(); ++n) grid.points[n].z = filled[n];
}

void OffsetAlternateLines(ScanGrid& grid, float offset) {
    const double shift = static_cast<double>(grid.header.pointsPerUnit) * offset;
    // Written so that NaN is refused too. A shift as wide as the line or wider leaves the grid
    // unchanged.
    if (!(shift >= 0.0) || shift >= grid.columns) return;
    const int n = static_cast<int>(shift);
    const float f = static_cast<float>(shift - n);
    for (int r = 0; r < grid.rows; r += 2) {
        // Stops where k + 1 is still a valid column, so the last n + 1 columns keep their old
        // heights. Working in place is possible because each write lands at or left of the columns
        // still to be read.
        for (int c = 0; c < grid.columns - n - 1; ++c) {
            const int k = c + n;
            const float zk = Z(grid, k, r);
            const float next = Z(grid, k + 1, r);
            Z(grid, c, r) = f == 0.0f || zk == next ? zk : zk + (next - zk) * f;
        }
    }
}

// The widths are odd so that a window has a centre point; SmoothHeights takes (width - 1) / 2
// neighbours on each side.
int SmoothingWindow(double pointsPerUnit) {
    if (pointsPerUnit >= 200.0) return 7;
    if (pointsPerUnit >= 100.0) return 5;
    return 3;
}

void SmoothHeights(ScanGrid& grid) {
    const int C = grid.columns;
    const int R = grid.rows;
    const double spanX = grid.maxX - grid.minX;
    const double spanY = grid.maxY - grid.minY;
    // Point density picks the window: 500 columns over a span of 4 make 125 per unit, a window of
    // 5 and hx of 2. A span of 0 counts as density 0 and gives the smallest window, which avoids
    // the division.
    const int hx = (SmoothingWindow(spanX > 0.0 ? C / spanX : 0.0) - 1) / 2;
    const int hy = (SmoothingWindow(spanY > 0.0 ? R / spanY : 0.0) - 1) / 2;
    std::vector<float> a(grid.points.size());
    for (std::size_t n = 0; n < a.size(); ++n) a[n] = grid.points[n].z;
    // Both passes read the untouched heights in a, so neither sees the other's result. Because b
    // and d start as copies, points too near an edge for a full window keep their raw height in
    // that direction, and a grid narrower than the window passes through unchanged.
    std::vector<float> b = a;
    std::vector<float> d = a;
    for (int r = 0; r < R; ++r) {
        for (int c = hx; c < C - hx; ++c) {
            double sum = 0.0;
            for (int k = c - hx; k <= c + hx; ++k) sum += a[static_cast<std::size_t>(k + r * C)];
            b[static_cast<std::size_t>(c + r * C)] = static_cast<float>(sum / (2 * hx + 1));
        }
    }
    for (int c = 0; c < C; ++c) {
        for (int r = hy; r < R - hy; ++r) {
            double sum = 0.0;
            for (int k = r - hy; k <= r + hy; ++k) sum += a[static_cast<std::size_t>(c + k * C)];
            d[static_cast<std::size_t>(c + r * C)] = static_cast<float>(sum / (2 * hy + 1));
        }
    }
    // The mean of the average along the line and the one across lines: if a point of height 4
    // averages 2 along its line and 4 across, it becomes 3.
    for (std::size_t n = 0; n < a.size(); ++n) grid.points[n].z = (b[n] + d[n]) / 2.0f;
}

// A longer distance means a lower surface, hence the subtraction: with a reference of 50, a
// reading of 45 gives a height of 5, or about 0.197 in inches. Unit codes other than inch and
// centimetre leave z unscaled. The offset is added after the division, so it is taken in the
// output unit. x and y are passed on as recorded.
ScanPoint OutputPoint(const ScanPoint& point, const ScanHeader& header, float heightOffset) {
    ScanPoint out = point;
    out.z = header.referenceHeight - point.z;
    const int unit = Truncated(header.unitCode);
    if (unit == kUnitCentimetre) out.z /= kMillimetresPerCentimetre;
    if (unit == kUnitInch) out.z /= kMillimetresPerInch;
    out.z += heightOffset;
    return out;
}

// Here y is an angle in degrees and z the radius. With sign 1, an angle of 90 and a radius of 10
// give y 10 and z about 0; sign -1 gives y -10. x runs along the rotary axis and stays as it is.
ScanPoint RotatePoint(const ScanPoint& point, int sign) {
    ScanPoint out = point;
    const double a = sign * static_cast<double>(point.y) / 180.0 * kPi;
    out.y = static_cast<float>(point.z * std::sin(a));
    out.z = static_cast<float>(point.z * std::cos(a));
    return out;
}

namespace {

ScanPoint ModelPoint(const ScanGrid& grid, int column, int row, float heightOffset, int rotationSign) {
    const ScanPoint p =
        OutputPoint(grid.points[static_cast<std::size_t>(column + row * grid.columns)], grid.header, heightOffset);
    // The rotation comes last because it needs z as the finished radius, with unit and offset
    // already applied.
    return Truncated(grid.header.scanType) == kRotationalScan ? RotatePoint(p, rotationSign) : p;
}

// How far from a whole turn the last line of a rotational scan may stand and still close it.
constexpr float kTurnToleranceDeg = 1e-3f;
constexpr float kFullTurnDeg = 360.0f;

// A rotational scan over a whole turn ends with its first line again at 360 degrees.
bool EndsAtItsFirstLine(const ScanGrid& grid) {
    if (Truncated(grid.header.scanType) != kRotationalScan || grid.rows < 2 || grid.columns < 1) return false;
    const float first = grid.points.front().y;
    const float last = grid.points[static_cast<std::size_t>((grid.rows - 1) * grid.columns)].y;
    // The inner absolute value accepts a turn in either direction: lines from 0 to -360 close,
    // lines from 0 to 359.9 do not. Only the first point of each of the two lines is compared.
    return std::fabs(std::fabs(last - first) - kFullTurnDeg) <= kTurnToleranceDeg;
}

// Appends one 50-byte binary STL record: twelve floats, of which the first three are the normal,
// and a two-byte attribute field. The normal is left at zero, so the order of a, b and c alone
// tells which side faces out.
void PutFacet(std::vector<std::uint8_t>& out, const ScanPoint& a, const ScanPoint& b, const ScanPoint& c) {
    float values[12] = {0.0f, 0.0f, 0.0f, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(values);
    out.insert(out.end(), bytes, bytes + sizeof values);
    out.push_back(0);
    out.push_back(0);
}

}  // namespace

int WriteStl(const ScanGrid& grid, const std::string& name, float heightOffset, int rotationSign,
             const OutputProgress* progress) {
    std::FILE* file = OpenFileShared(name.c_str(), "wb");
    if (file == nullptr) return -1;
    FileCloser closer{file};
    Report(progress, "Converting Data to STL...");
    // 80 bytes of free header and a four-byte facet count. It is written with a count of zero
    // first to hold the place, since the total is known only after the loop.
    std::uint8_t header[84] = {};
    if (std::fwrite(header, 1, sizeof header, file) != sizeof header) return -1;
    std::uint32_t facets = 0;
    std::vector<std::uint8_t> row;
    // The last ring of a whole turn takes the first ring's vertices, bit for bit, so the
    // seam closes: turned by 360 degrees with this pi, its points would miss the first
    // ring's by about a millionth.
    const int lastRow = grid.rows - 1;
    const bool closeTheTurn = EndsAtItsFirstLine(grid);
    for (int r = 0; r + 1 < grid.rows; ++r) {
        row.clear();
        const int next = closeTheTurn && r + 1 == lastRow ? 0 : r + 1;
        for (int c = 0; c + 1 < grid.columns; ++c) {
            const ScanPoint p00 = ModelPoint(grid, c, r, heightOffset, rotationSign);
            const ScanPoint p01 = ModelPoint(grid, c + 1, r, heightOffset, rotationSign);
            const ScanPoint p10 = ModelPoint(grid, c, next, heightOffset, rotationSign);
            const ScanPoint p11 = ModelPoint(grid, c + 1, next, heightOffset, rotationSign);
            // The two triangles share the diagonal from p01 to p10 and run the same way round.
            // Where x grows with the column and y with the line, both face upwards; changing the
            // order in one of them would turn it over.
            PutFacet(row, p10, p00, p01);
            PutFacet(row, p01, p11, p10);
            // A grid of 3 by 3 points gives 8 facets. A single line or column gives none, and the
            // result is still a valid file with count 0.
            facets += 2;
        }
        if (std::fwrite(row.data(), 1, row.size(), file) != row.size()) return -1;
        Advance(progress, r + 1, grid.rows - 1);
    }
    std::memcpy(header + 80, &facets, sizeof facets);
    // Goes back to the start and writes the whole header again, now with the real count at byte
    // 80.
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fwrite(header, 1, sizeof header, file) != sizeof header) return -1;
    return 1;
}

// Writes the points line by line with six decimals. Unlike WriteStl it does not replace the
// closing line of a whole turn, so that line appears with its own computed values.
int WriteCsn(const ScanGrid& grid, const std::string& name, float heightOffset, int rotationSign,
             const OutputProgress* progress) {
    std::FILE* file = OpenFileShared(name.c_str(), "w");
    if (file == nullptr) return -1;
    FileCloser closer{file};
    Report(progress, "Converting Data to CSN...");
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            const ScanPoint p = ModelPoint(grid, c, r, heightOffset, rotationSign);
            if (std::fprintf(file, "%.6f,%.6f,%.6f\n", static_cast<double>(p.x), static_cast<double>(p.y),
                             static_cast<double>(p.z)) < 0) {
                return -1;
            }
        }
        Advance(progress, r + 1, grid.rows);
    }
    return 1;
}

// Copies the settings into one record; the filters and converters then work from that record
// instead of reading the globals themselves.
ScanOutputRun StoredOutputRun() {
    ScanOutputRun run;
    run.dataFile = g_LaserScanDataFile;
    run.outputFile = g_LaserScanFile;
    run.outputType = g_LaserScanState.o;
    run.minimumSnr = g_LaserScanState.r;
    run.heightOffset = g_LaserScanState.z;
    run.tolerance = g_LaserScanState.e;
    run.lineOffset = g_LaserScanState.k;
    run.invert = g_LaserScanState.m;
    run.postProcess = g_LaserScanSettings.postProcess;
    run.rotationSign = g_LaserScanSettings.rotationSign;
    return run;
}

namespace {

// One filter of the chain: due decides from the settings whether it runs, letter marks its output
// file, and status serves as both the progress text and the name given in a failure report.
struct Step {
    const char* status;
    char letter;
    std::function<bool(const ScanOutputRun&)> due;
    std::function<void(ScanGrid&, const ScanOutputRun&)> apply;
};

}  // namespace

int RunScanOutput(const ScanOutputRun& run, const OutputProgress* progress) {
    // The order matters. Offsetting moves heights but not signal or status, so filling holes after
    // it would judge heights by another point's marks. Smoothing averages across lines and
    // therefore follows the offset between them.
    const Step steps[] = {
        {"Reducing Data...", 't', [](const ScanOutputRun& o) { return o.tolerance != 0.0f; },
         [](ScanGrid& g, const ScanOutputRun& o) { ReduceHeights(g, o.tolerance); }},
        {"Inverting Data...", 'i',
         [](const ScanOutputRun& o) { return o.invert != 0; },
         [](ScanGrid& g, const ScanOutputRun&) { InvertGrid(g, g.header.referenceHeight); }},
        {"Filtering Data...", 'f', [](const ScanOutputRun&) { return true; },
         [](ScanGrid& g, const ScanOutputRun& o) { FillHoles(g, o.minimumSnr); }},
        {"Offsetting Data...", 'b', [](const ScanOutputRun& o) { return o.lineOffset > 0.0f; },
         [](ScanGrid& g, const ScanOutputRun& o) { OffsetAlternateLines(g, o.lineOffset); }},
        {"Smoothing Data...", 's', [](const ScanOutputRun&) { return true; },
         [](ScanGrid& g, const ScanOutputRun&) { SmoothHeights(g); }},
    };
    std::string current = run.dataFile;
    std::string failed;
    if (run.postProcess != 0) {
        for (const Step& step : steps) {
            if (!step.due(run)) continue;
            Report(progress, step.status);
            ScanGrid grid;
            // Built from the original name, not from the current one, so the letters do not pile
            // up: scan.dat leads to scan.datt, then scan.dati.
            const std::string next = run.dataFile + step.letter;
            if (!ReadScanGrid(current, grid)) {
                // Only the first failure is remembered. The chain goes on from the last file that
                // was written whole, so an output file may still appear although the result is -1.
                if (failed.empty()) failed = step.status;
                continue;
            }
            step.apply(grid, run);
            if (!WriteScanGrid(next, grid)) {
                if (failed.empty()) failed = step.status;
                continue;
            }
            Advance(progress, 1, 1);
            current = next;
        }
    }
    ScanGrid grid;
    int result = -1;
    if (ReadScanGrid(current, grid)) {
        // Any type other than STL is written as CSN.
        result = run.outputType == kOutputStl ? WriteStl(grid, run.outputFile, run.heightOffset, run.rotationSign, progress)
                                              : WriteCsn(grid, run.outputFile, run.heightOffset, run.rotationSign, progress);
    }
    if (result != 1 && failed.empty()) failed = run.outputType == kOutputStl ? "Converting Data to STL..." : "Converting Data to CSN...";
    if (!failed.empty()) {
        Report(progress, "Failed: " + failed);
        return -1;
    }
    return 1;
}

}  // namespace laserprobe

namespace laserprobe {

int OutputTypeForName(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    const std::size_t slash = name.find_last_of("/\\");
    // A dot inside a folder name is no extension: a.b/part gives -1.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return -1;
    // Only three characters are compared, so part.stlx counts as STL. A name ending in a dot
    // yields an empty extension and -1.
    std::string extension = name.substr(dot + 1, 3);
    // The cast to unsigned char is required because toupper is undefined for negative values,
    // which plain char can hold for non-ASCII letters.
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (extension == "STL") return kOutputStl;
    if (extension == "CSN") return kOutputCsn;
    return -1;
}

}  // namespace laserprobe
