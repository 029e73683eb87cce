// Settings keys of the compensation maps: how axis-mapped moves are split, the axis maps,
// the surface map and the grid map. The maps are allocated once the file is read.
#include "files/settings_file/ini_key_handlers.h"
#include "files/settings_file/ini_key_values.h"
#include "files/settings_file/ini_letter_list.h"
#include "motion/compensation_maps.h"

namespace {

// The area's axes index the axis tables, and its size, spacing and split length divide:
// a map without them stays off.
bool IsUsableArea(const MapArea& area) {
    return IsAxisSlot(area.axisA) && IsAxisSlot(area.axisB) && IsAxisSlot(area.axisC) &&
           area.w > 0.0f && area.h > 0.0f && area.m > 0.0f && area.i > 0.0f;
}

void ReadArea(const IniArguments& letters, MapArea& area) {
    area.configured = 1;
    area.axisA = letters.Int('A', area.axisA);
    area.axisB = letters.Int('B', area.axisB);
    area.axisC = letters.Int('C', area.axisC);
    area.x = letters.Float('X', area.x);
    area.y = letters.Float('Y', area.y);
    area.w = letters.Float('W', area.w);
    area.h = letters.Float('H', area.h);
    area.m = letters.Float('M', area.m);
    area.i = letters.Float('I', area.i);
    area.t = letters.Float('T', area.t);
}

}  // namespace

void IniMapping(MachineIniReader& reader) {
    const IniArguments letters(reader, "IR");
    g_AxisMap.splitLength = letters.Float('I', g_AxisMap.splitLength);
    g_AxisMap.splitRapids = letters.Int('R', g_AxisMap.splitRapids);
}

void IniAxisMap(MachineIniReader& reader) {
    const int slot = IniAxisSlot(reader);
    if (slot < 0) return;
    ParseLineWords(reader.value);
    if (HasNumber('S')) g_AxisMap.start[slot] = WordFloat('S');
    if (HasNumber('E')) g_AxisMap.end[slot] = WordFloat('E');
    if (HasNumber('M')) g_AxisMap.spacing[slot] = WordFloat('M');
    if (!(g_AxisMap.spacing[slot] > 0.0f)) {
        reader.Refuse();
        return;
    }
    g_AxisMap.axisConfigured[slot] = 1;
    g_AxisMap.configured = 1;
}

void IniSurfaceMap(MachineIniReader& reader) {
    const IniArguments letters(reader, "ABCXYWHMIT");
    MapArea& area = g_SurfaceMap.area;
    ReadArea(letters, area);
    if (!IsUsableArea(area)) {
        area.configured = 0;
        reader.Refuse();
    }
}

void IniGridMap(MachineIniReader& reader) {
    const IniArguments letters(reader, "ABCXYZWHVMITS");
    MapArea& area = g_GridMap.area;
    ReadArea(letters, area);
    area.z = letters.Float('Z', area.z);
    area.v = letters.Float('V', area.v);
    area.inEffect = letters.Int('S', area.inEffect);
    if (!IsUsableArea(area) || !(area.v > 0.0f)) {
        area.configured = 0;
        reader.Refuse();
    }
}
