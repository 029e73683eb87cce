// The stored positions, homes and tools the operator keeps, in one array.
//
// Loaded from SPOS.POS at start-up, edited by the position and tool sheets and the M37
// commands; programs name them by number. Job thread and user-interface thread, never
// at the same time (the sheets are refused while a job runs).
#pragma once

#include <cstdint>

namespace app {
constexpr int kPositionNameSize = 40;
constexpr int kPositionAxisCount = 6;
}  // namespace app

// One record of SPOS.POS; 1e8 marks a float that is not set (0 for the height offset,
// the tool height and the max speed).
struct PositionRecord {
    char name[app::kPositionNameSize];
    std::int32_t kind;  // 0 absolute position, 1 local position, 2 home, 3 tool
    std::int32_t lift;  // 1 lift the vertical axis before going there
    float axis[app::kPositionAxisCount];
    float clearance;        // C: homes
    float nominalDiameter;  // D: tools
    float actualDiameter;   // A: tools
    float compensation;     // (actual - nominal) / 2, worked out by the tool library page
    float heightOffset;     // O: tools
    float toolHeight;       // H: tools
    float maxCurrent;       // M: tools
    std::int32_t maxSpeed;  // S: tools, revolutions per minute
};
static_assert(sizeof(PositionRecord) == 104);

// g_PositionCount + 1 positions (P0 first), g_HomeCount homes, g_ToolCount tools; null
// until the positions are loaded.
extern PositionRecord* g_PositionRecords;

// The index in g_PositionRecords of tool `tool` (1 to g_ToolCount).
int ToolRecordIndex(int tool);

// Frees the array.
void ResetStoredPositions();
