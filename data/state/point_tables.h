// The P, L and W point tables of the register and point-table commands: 30 entries each,
// one value per axis slot, in the current unit. Kept in the machine state file.
//
// Job thread while a job runs; start-up loads them.
#pragma once

namespace machine {
constexpr int kPointTableEntries = 30;
constexpr int kPointTableSlots = 8;
}  // namespace machine

// One entry: slots A to H are axis slots 0 to 7.
struct PointTableEntry {
    float value[machine::kPointTableSlots];
};

extern PointTableEntry g_PointTableP[machine::kPointTableEntries];  // positions, work coordinates
extern PointTableEntry g_PointTableL[machine::kPointTableEntries];  // local offsets
extern PointTableEntry g_PointTableW[machine::kPointTableEntries];  // work offsets

// Every entry back to 0.
void ResetPointTables();
