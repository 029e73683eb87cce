// The unit change request. The rescaling of every held value comes with the unit change
// itself; until then a request is recorded and nothing is converted, so no value is ever
// labelled with a unit it was not converted to.
#include "app/units.h"

int g_SavedUnit;
int g_RequestedUnit = app::kNoUnitRequest;

void SetUnits(int unit) { g_RequestedUnit = unit; }

void ResetUnitRequest() {
    g_SavedUnit = 0;
    g_RequestedUnit = app::kNoUnitRequest;
}
