// The point tables.
#include "data/state/point_tables.h"

#include <initializer_list>

// Three tables of equal length, zeroed together by ResetPointTables.
PointTableEntry g_PointTableP[machine::kPointTableEntries];
PointTableEntry g_PointTableL[machine::kPointTableEntries];
PointTableEntry g_PointTableW[machine::kPointTableEntries];

void ResetPointTables() {
    // The arrays become plain pointers in this list and lose their length, so all three must keep
    // kPointTableEntries entries.
    for (PointTableEntry* table : {g_PointTableP, g_PointTableL, g_PointTableW}) {
        for (int entry = 0; entry < machine::kPointTableEntries; ++entry) {
            table[entry] = PointTableEntry{};
        }
    }
}
