// The unit change: every held value converted, the unit marks set, and the files that
// keep lengths saved in the new state.
#include "files/user_data/positions.h"
#include "data/settings/units.h"
#include "motion/display/display_writers.h"

int g_SavedUnit = app::kNoUnitRequest;
int g_RequestedUnit = app::kNoUnitRequest;

namespace {

constexpr int kPreviousUnit = -1;

bool IsUnit(int unit) { return unit >= 0 && unit < app::kUnitCount; }

}  // namespace

void SetUnits(int unit) {
    g_RequestedUnit = unit;
    bool converted = false;
    if (IsUnit(unit)) {
        if (ConvertAllUnits(g_CurrentUnit, unit) == 1) {
            g_PreviousUnit = g_CurrentUnit;
            g_CurrentUnit = unit;
            converted = true;
        }
    } else if (unit == kPreviousUnit && ConvertAllUnits(g_CurrentUnit, g_PreviousUnit) == 1) {
        g_CurrentUnit = g_PreviousUnit;
        converted = true;
    }
    for (int code = 0; code < app::kUnitCount; ++code) g_UnitMarks[code] = code == g_CurrentUnit ? 1 : 0;
    if (!converted) return;
    g_Positions.SaveMachineState();
    g_Positions.SavePositions();
    g_Positions.SaveFrameScanSettings();
    WriteDisplayAllView();
}

void ResetUnitRequest() {
    g_SavedUnit = app::kNoUnitRequest;
    g_RequestedUnit = app::kNoUnitRequest;
}
