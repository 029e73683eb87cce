// The end of an outline scan: temp.bin offset by the stylus radius and written as the
// text, CSV or DXF output, or appended to the frame output; and what the steps and the
// output share.
//
// Job thread only.
#pragma once

#include <string>

#include "data/settings/settings_digitize.h"
#include "digitize/outline_scan.h"

// The frame digitizer's variant is on.
inline bool FrameVariant() { return g_DoOutlineScan != 0; }
inline int XDirection() { return g_OutlineScanSettings.xDirection; }
inline int YDirection() { return g_OutlineScanSettings.yDirection; }

// An absolute name as it is, a plain one in the program folder.
std::string OutputPath(const std::string& name);

// Closes temp.bin and writes the output of the scan (step 10); errors 35, 62 and 61 set
// as the line's error, a DXF's result reported as a notice.
void WriteOutlineOutput();
