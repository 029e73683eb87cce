// The compensation maps' configuration and storage: the axis map (per axis, corrections
// along its travel), the surface map (heights over two axes) and the grid map (three
// corrections over two axes, with an edge row).
//
// Each map is configured by its settings key and allocated once the settings file is
// read. The corrections themselves are applied in motion/maps/; the cell accessors and
// the recording cursor here are what the map files and the map commands go through.
#pragma once

#include <vector>

#include "data/settings/settings.h"

namespace motion {
// Cells along each side of a surface or grid map, at most.
constexpr int kMapSideCells = 1000;
constexpr int kMaxMapCount = 999;
// Cells of one axis of the axis map, at most (8 corrections each: 3.2 MB). A span and
// spacing that give more, or no number at all, get this many.
constexpr int kMaxAxisMapCells = 100'000;
}  // namespace motion

class CAxisMap {
public:
    int configured = 0;
    int axisConfigured[app::kMaxAxes] = {};
    int axisInEffect[app::kMaxAxes] = {};
    int cellCount[app::kMaxAxes] = {};
    int recordingAxis = -1;
    int measuredAxis = -1;
    int recording = 0;
    int currentCell = 0;
    int splitRapids = 0;  // "MAPPING=" R
    float start[app::kMaxAxes] = {};
    float end[app::kMaxAxes] = {};
    float spacing[app::kMaxAxes] = {};
    float splitLength = 0.0f;  // "MAPPING=" I
    // Per axis, cell k holds one correction per axis slot: cellCount x 8 floats.
    std::vector<float> cells[app::kMaxAxes];

    // For each axis: cell count = whole part of |end - start| / spacing, plus 1, held to
    // motion::kMaxAxisMapCells, and a zeroed table. An axis without a positive spacing
    // gets no cells.
    void Allocate();

    // Exact equality with the axis's start, end and spacing.
    bool SameHeader(int axis, float s, float e, float m) const;
    int GetCount(int axis) const;
    // The 8 corrections of cell k; false when k is outside the table.
    bool GetCell(int axis, int k, float values[app::kMaxAxes]) const;
    // False, nothing stored, when k is outside the table.
    bool SetCell(int axis, int k, const float values[app::kMaxAxes]);
    void Scale(int axis, float factor);

    // The recording cursor of the axis-map commands. The point functions return the
    // nominal position of the cell they land on, or kNoPoint when nothing is recorded.
    void BeginRecording(int axis, int measured);
    void EndRecording();
    int RecordingAxis() const { return recordingAxis; }
    float FirstPoint();
    float LastPoint();
    float NextPoint();
    float PreviousPoint();
    // Position less local and work offset of the measured axis, less the cell's nominal
    // position when the measured axis is the recorded one, into the current cell.
    void RecordError(const float positions[], const float localOffsets[], const float workOffsets[]);
    // A value into cell k at the measured axis's column; ignored outside the table.
    void SetCellValue(int k, float value);

    static constexpr float kNoPoint = 1e8f;

private:
    float Nominal(int axis, int k) const;
};

// The surface and grid maps share their configuration: axes A, B, C, origin, size,
// spacing M, split length I and dead band T (the grid map adds Z and V).
struct MapArea {
    int configured;
    int inEffect;
    int axisA;
    int axisB;
    int axisC;
    int countA;
    int countB;
    float x;
    float y;
    float z;
    float w;
    float h;
    float v;
    float m;
    float i;
    float t;
};

class CSurfaceMap {
public:
    MapArea area = {};
    // The grid point the surface commands stand at: column along A, row along B.
    int currentA = 0;
    int currentB = 0;
    std::vector<float> heights;  // kMapSideCells x kMapSideCells, index i * side + j

    // Counts from W / M and H / M (each at most 999) and a zeroed table.
    void Allocate();
    bool SameHeader(int a, int b, int c, float x, float y, float w, float h, float m, float i) const;
    // Ignored outside 0..999 (and before Allocate); reads 0 there.
    void SetCell(int i, int j, float height);
    float GetCell(int i, int j) const;
    void Scale(float factor);
    // The correction of the height axis C at `positions` (machine units), or 0.
    float Interpolate(const float positions[]) const;
};

class CGridMap {
public:
    MapArea area = {};
    std::vector<float> cells;      // three corrections per cell of kMapSideCells squared
    std::vector<float> edgeCells;  // three corrections per edge cell

    // Counts as for the surface map, and zeroed cells and edge cells.
    void Allocate();
    bool SameHeader(int a, int b, int c, float x, float y, float z, float w, float h, float v,
                    float m) const;
    // Ignored outside 0..999 (and before Allocate).
    void SetCell(int i, int j, const float values[3]);
    void SetEdgeCell(int i, const float values[3]);
    float GetCell(int i, int j, int component) const;
    float GetEdgeCell(int i, int component) const;
    void Scale(float factor);
    // The correction of `axis` (A, B or C of the map; any other gives 0) at `positions`.
    float Interpolate(int axis, const float positions[]) const;
};

extern CAxisMap g_AxisMap;
extern CSurfaceMap g_SurfaceMap;
extern CGridMap g_GridMap;

// Puts the three maps and their preview switches back to their start state, storage
// released.
void ResetCompensationMaps();
