// The user button overrides.
#include "data/settings/button_overrides.h"

ButtonOverride g_ButtonOverrides[app::kButtonOverrideCount];
int g_ButtonOverrideCount;

void ResetButtonOverrides() {
    // Cleared in place: the strings keep their storage, and every reset of the core
    // state passes here.
    for (ButtonOverride& entry : g_ButtonOverrides) {
        entry.number = 0;
        entry.label.clear();
        entry.command.clear();
        entry.layoutLabel.clear();
        entry.layoutCommand.clear();
    }
    g_ButtonOverrideCount = 0;
}
