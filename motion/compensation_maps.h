// The compensation maps' configuration and storage: the axis map (per axis, corrections
// along its travel), the surface map (heights over two axes) and the grid map (three
// corrections over two axes, with an edge row).
//
// Each map is configured by its settings key and allocated once the settings file is
// read. Applying the corrections to moves, the map files and the map commands come with
// the compensation maps themselves; until then a map is never in effect.
#pragma once

#include <vector>

#include "app/settings/settings.h"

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
    int recordingAxis = 0;
    int measuredAxis = 0;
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
    std::vector<float> heights;  // kMapSideCells x kMapSideCells, index i * side + j

    // Counts from W / M and H / M (each at most 999) and a zeroed table.
    void Allocate();
};

class CGridMap {
public:
    MapArea area = {};
    std::vector<float> cells;      // three corrections per cell of kMapSideCells squared
    std::vector<float> edgeCells;  // three corrections per edge cell

    // Counts as for the surface map, and zeroed cells and edge cells.
    void Allocate();
};

extern CAxisMap g_AxisMap;
extern CSurfaceMap g_SurfaceMap;
extern CGridMap g_GridMap;

// Puts the three maps back to their start state, storage released.
void ResetCompensationMaps();
