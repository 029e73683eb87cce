// The stored positions array.
#include "data/settings/stored_positions.h"

#include <cstdlib>

#include "data/settings/settings_tools.h"

// One malloc-family array, indexed through the stored counts and released by the reset.
PositionRecord* g_PositionRecords = nullptr;

// With 10 positions and 2 homes, tool 1 is at 13, because P0 takes a slot.
int ToolRecordIndex(int tool) { return g_PositionCount + g_HomeCount + tool; }

void ResetStoredPositions() {
    std::free(g_PositionRecords);
    g_PositionRecords = nullptr;
}
