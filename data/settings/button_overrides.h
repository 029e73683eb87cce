// The operator's overrides of the user buttons' labels and commands, kept in the machine
// state file and applied by the button panel.
//
// User-interface thread (the button panel and its options dialog); the machine state
// file reads them at start-up and writes them at every save.
#pragma once

#include <string>

namespace app {
constexpr int kButtonOverrideCount = 100;
}  // namespace app

struct ButtonOverride {
    int number;  // the user button it applies to
    std::string label;
    std::string command;
    std::string layoutLabel;    // the label and command the screen layout gives
    std::string layoutCommand;
};

extern ButtonOverride g_ButtonOverrides[app::kButtonOverrideCount];
extern int g_ButtonOverrideCount;

// Empties the table.
void ResetButtonOverrides();
