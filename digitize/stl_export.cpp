// ExportScanToStl: two facets per grid cell, the cells split into tiles.
//
// A tile's cells are read corner by corner from scan.bin; the last tile row and column
// take the cells the division leaves over, so every cell is exported once, and a cell
// with a corner past the end of the file (a scan stopped early) is left out rather than
// drawn with another cell's corners.
#include "digitize/stl_export.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/texts/app_object.h"
#include "data/texts/messages.h"
#include "digitize/probe_state.h"
#include "platform/c_numbers.h"
#include "platform/files.h"

namespace {

// Turns the node grid of a scan file into ASCII STL text. The export reads the two node counts
// first, because node offsets and tile sizes both depend on them, then opens one output per tile
// and walks that tile's cells. Each cell fetches its four corner nodes from disk, bends them into
// place if a scan axis is rotary, and becomes two triangles. Nodes are not kept in memory, so the
// input file stays open until the last tile is written.
struct Vertex {
    float x, y, z;
};

class ScanGrid {
public:
    explicit ScanGrid(std::FILE* file) : file_(file) {}
    // On a short read both counts stay 0, which lets the caller divide them by the tile count
    // before it looks at the result.
    bool ReadCounts() {
        std::int32_t counts[2] = {0, 0};
        if (std::fread(counts, sizeof counts, 1, file_) != 1) return false;
        columns_ = counts[0];
        rows_ = counts[1];
        return true;
    }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    // Node (row, column); false past the end of the file.
    bool Node(int row, int column, Vertex& node) const {
        // The header is two 4-byte counts and a node is three 4-byte floats, stored row by row.
        // With 5 columns, node (2, 3) is number 13 and starts at byte 8 + 12 * 13 = 164.
        const long offset = 8 + 12 * (static_cast<long>(row) * columns_ + column);
        float values[3];
        if (std::fseek(file_, offset, SEEK_SET) != 0 || std::fread(values, sizeof values, 1, file_) != 1) return false;
        node = {values[0], values[1], values[2]};
        return true;
    }

private:
    std::FILE* file_;
    int columns_ = 0;
    int rows_ = 0;
};

// A rotary scan axis: its value is an angle and the height a radius.
void Unroll(Vertex& v) {
    const int first = g_AutoDigitizeSettings.axisA;
    const int second = g_AutoDigitizeSettings.axisB;
    const auto rotary = [](int axis) {
        return axis >= 0 && axis < app::kMaxAxes && g_AxisKinds[axis] == app::kAxisKindRotary;
    };
    const double sign = g_ProbeSettings.direction;
    // At most one axis is unrolled; when both are rotary the first one wins.
    if (rotary(first)) {
        const double a = sign * v.x * std::numbers::pi / 180.0;
        // The radius in z is needed for both results, so z is overwritten last. With direction 1,
        // an angle of 90 and a radius of 10 give x = 10 and z close to 0.
        v.x = static_cast<float>(v.z * std::sin(a));
        v.z = static_cast<float>(v.z * std::cos(a));
    } else if (rotary(second)) {
        const double a = sign * v.y * std::numbers::pi / 180.0;
        v.y = static_cast<float>(v.z * std::sin(a));
        v.z = static_cast<float>(v.z * std::cos(a));
    }
}

void WriteFacet(std::FILE* out, const Vertex& a, const Vertex& b, const Vertex& c) {
    // A zero normal leaves the facing to be worked out from the order of the vertices.
    std::fputs(" facet normal 0.00 0.00 0.00\n    outer loop\n", out);
    for (const Vertex* v : {&a, &b, &c}) {
        char line[160];
        platform::FormatC(line, sizeof line, "      vertex %f %f %f\n", static_cast<double>(v->x),
                          static_cast<double>(v->y), static_cast<double>(v->z));
        std::fputs(line, out);
    }
    std::fputs("    endloop\n  endfacet\n", out);
}

struct CellRange {
    int first;
    int end;
};

// Cells of tile `index` along a side of `nodes` nodes cut into `tiles` of `size` cells.
CellRange TileCells(int index, int tiles, int size, int nodes) {
    // The size comes from nodes, not cells, so the last tile can differ from the others. 11 nodes
    // in 3 tiles give size 3 and the ranges 0-3, 3-6 and 6-10; 2 nodes in 2 tiles give 0-1 and an
    // empty 1-1.
    const int end = index == tiles - 1 ? nodes - 1 : std::min(size * (index + 1), nodes - 1);
    return {size * index, end};
}

void WriteTile(std::FILE* out, const ScanGrid& grid, CellRange rows, CellRange columns) {
    std::fputs("solid stl\n", out);
    for (int r = rows.first; r < rows.end; ++r) {
        for (int c = columns.first; c < columns.end; ++c) {
            Vertex p00, p01, p10, p11;
            if (!grid.Node(r, c, p00) || !grid.Node(r, c + 1, p01) || !grid.Node(r + 1, c, p10) ||
                !grid.Node(r + 1, c + 1, p11)) {
                continue;
            }
            // The corners are fresh copies for this cell, so a node shared with a neighbour is not
            // unrolled twice.
            for (Vertex* v : {&p00, &p01, &p10, &p11}) Unroll(*v);
            // Both triangles share the diagonal p10-p01 and run round the cell in the same sense,
            // so they face the same way. Changing the order in one of them would flip it.
            WriteFacet(out, p10, p00, p01);
            WriteFacet(out, p01, p11, p10);
        }
    }
    std::fputs("endsolid\n", out);
}

bool HasFolder(const std::string& name) { return name.find_first_of("\\/") != std::string::npos; }

}  // namespace

std::string StlTileName(const std::string& outputName, int tiles, int row, int column) {
    const std::string folder = HasFolder(outputName) ? CMorvexApp::GetFolder(outputName) : std::string(g_ProgramFolder);
    const std::string file = CMorvexApp::GetFileName(outputName);
    // A single tile keeps the output name as given; "part.stl" with 2 tiles per side gives
    // "part_1_0.stl" for row 1, column 0.
    if (tiles == 1) return platform::JoinPath(folder, file);
    const std::string base = file.find('.') == std::string::npos ? file : CMorvexApp::GetBaseName(file);
    const std::string extension = CMorvexApp::GetExtension(file);
    std::string name = base + "_" + std::to_string(row) + "_" + std::to_string(column);
    if (!extension.empty()) name += "." + extension;
    return platform::JoinPath(folder, name);
}

void ExportScanToStl() {
    const std::string path = platform::JoinPath(g_ProgramFolder, "scan.bin");
    std::FILE* in = OpenFileShared(path.c_str(), "rb");
    if (in == nullptr) {
        ReportMessage(app::kReportError, 1, path.c_str(), 0);
        return;
    }
    ScanGrid grid(in);
    const int tiles = std::clamp(g_AutoDigitizeSettings.tileCount, 1, 8);
    const bool counted = grid.ReadCounts();
    const int tileColumns = grid.Columns() / tiles;
    const int tileRows = grid.Rows() / tiles;
    // Fewer nodes than tiles along a side makes the tile size 0, as with 5 columns and 8 tiles.
    // This is tested before an output is opened, so a refused grid leaves existing files
    // untouched.
    if (!counted || grid.Columns() < 2 || grid.Rows() < 2 || tileColumns < 1 || tileRows < 1) {
        ReportNotice(digitize::kNoticeScanOutput);
        CloseFileShared(in);
        return;
    }
    for (int i = 0; i < tiles; ++i) {
        for (int j = 0; j < tiles; ++j) {
            const std::string name = StlTileName(g_AutoDigitizeFile, tiles, i, j);
            std::FILE* out = OpenFileShared(name.c_str(), "wt");
            if (out == nullptr) {
                // Tiles finished before this one stay on disk.
                ReportMessage(app::kReportError, 1, name.c_str(), 0);
                CloseFileShared(in);
                return;
            }
            WriteTile(out, grid, TileCells(i, tiles, tileRows, grid.Rows()),
                      TileCells(j, tiles, tileColumns, grid.Columns()));
            CloseFileShared(out);
        }
    }
    CloseFileShared(in);
}
