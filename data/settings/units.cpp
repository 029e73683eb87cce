// Factors between the length units, as fixed float constants so that every conversion
// in the program rounds the same way.
#include "data/settings/units.h"

#include "data/settings/settings_zero.h"

int g_MachineUnit;
int g_CurrentUnit;
int g_PreviousUnit;
int g_UnitConvMode;
int g_UnitMarks[app::kUnitCount];

namespace {

// Row: from; column: to; in the order inch, centimetre, millimetre.
constexpr float kFactors[app::kUnitCount][app::kUnitCount] = {
    {1.0f, 2.54f, 25.4f},
    {0.39370078f, 1.0f, 10.0f},
    {0.03937008f, 0.1f, 1.0f},
};

bool IsUnit(int code) { return code >= 0 && code < app::kUnitCount; }

}  // namespace

float UnitFactor(int from, int to) {
    if (!IsUnit(from) || !IsUnit(to)) {
        return 0.0f;
    }
    return kFactors[from][to];
}

void ResetUnitSettings() {
    ZeroSettings(g_MachineUnit, g_CurrentUnit, g_PreviousUnit, g_UnitConvMode, g_UnitMarks);
}
