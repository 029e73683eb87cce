// The tool in each tool changer.
#include "app/settings/current_tools.h"

int g_CurrentTool[app::kChangerCount] = {};

void ResetCurrentTools() {
    for (int& tool : g_CurrentTool) {
        tool = 0;
    }
}
