// The frame and outline scan settings that only the scan settings files and their
// dialogs use (the ones with defaults are in settings_digitize.h), and the laser
// scan's direction choice.
//
// Zero (empty) at process start; the scan settings files and the machine state file
// give the values. User-interface thread.
#pragma once

#include "data/settings/settings.h"

namespace app {
constexpr int kScanIncrements = 3;
}  // namespace app

struct FrameScanFileSettings {
    int sideSwitch;          // "SBSCAN=" T
    float probeLength;       // "SBSCAN2=" C
    float centerZIncrement;  // "SBSCAN3=" Z
    float centerIncrement[app::kScanIncrements];   // "CINC1=" .. "CINC3="
    float centerStart[app::kScanIncrements];       // [1], [2]: "CINCPOS2=", "CINCPOS3="
    float outlineIncrement[app::kScanIncrements];  // "OLINC1=" .. "OLINC3="
    float outlineStart[app::kScanIncrements];      // [1], [2]: "OLPOS2=", "OLPOS3="
    int centerScan;          // "CSCAN=" C
};
extern FrameScanFileSettings g_FrameScanFileSettings;
// The outline scan increment: "SBSCAN2=" B of the frame scan file and "ESCAN=" I of the
// edge scan file hold the same setting.
extern float g_OutlineScanIncrement;
// Output type of the outline digitizer: 1 CSV (text) file, 2 DXF file ("ESCAN=" T), as
// L811's T letter reads it.
extern int g_EdgeScanOutputType;
// Output file names of the two digitizers ("FNAME=").
extern char g_FrameScanFileName[app::kFolderSize];
extern char g_EdgeScanFileName[app::kFolderSize];
// The lens of laser scans, counted from 0 ("LASERSCAN=" L of the machine state file):
// made the probe's active lens when it connects.
extern int g_LaserScanLens;

void ResetScanFileSettings();
