// The tool in each tool changer, kept with the machine state.
#pragma once

namespace app {
constexpr int kChangerCount = 2;
}  // namespace app

// Tool number of changer 1 and 2; 0 when no tool is loaded.
extern int g_CurrentTool[app::kChangerCount];

void ResetCurrentTools();
