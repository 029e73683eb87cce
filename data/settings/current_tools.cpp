// The tool in each tool changer.
#include "data/settings/current_tools.h"

int g_CurrentTool[app::kChangerCount] = {};

void ResetCurrentTools() {
    for (int& tool : g_CurrentTool) {
        tool = 0;
    }
}
