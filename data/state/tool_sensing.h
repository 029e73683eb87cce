// What the tool-sensing command M37.5 measured: the height and the reference it was
// taken against. Kept in the machine state file.
//
// Job thread; start-up loads it.
#pragma once

extern float g_ToolSenseResult[2];

void ResetToolSenseResult();
