// The user button overrides.
#include "app/settings/button_overrides.h"

// Keeps the user button overrides in a fixed table with a count, cleared together.
ButtonOverride g_ButtonOverrides[app::kButtonOverrideCount];
int g_ButtonOverrideCount;

void ResetButtonOverrides() {
    for (ButtonOverride& entry : g_ButtonOverrides) {
        entry = ButtonOverride{};
    }
    g_ButtonOverrideCount = 0;
}
