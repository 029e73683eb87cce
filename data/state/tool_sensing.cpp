// The tool-sensing result.
#include "data/state/tool_sensing.h"

// Holds the two sensing values, which ResetToolSenseResult zeroes together.
float g_ToolSenseResult[2];

void ResetToolSenseResult() { g_ToolSenseResult[0] = g_ToolSenseResult[1] = 0.0f; }
