// Digitizing and scanning settings: definition and reset.
#include "data/settings/settings_digitize.h"

#include "data/settings/settings_zero.h"

// Holds the scan, digitizing and probe values and the names of the files they use.
// ResetDigitizeSettings works in two steps: plain structures and numbers are zeroed, then the
// strings are cleared one by one.
FrameScanSettings g_FrameScanSettings;
OutlineScanSettings g_OutlineScanSettings;
AutoDigitizeSettings g_AutoDigitizeSettings;
float g_ProbeDepth;
std::string g_AutoDigitizeFile;
std::string g_OutlineDigitizeFile;
std::string g_ManualDigitizeFile;
std::string g_ManualDigitizeFolder;
float g_ProbeOffset;
float g_ProbeCalibrationValue;
int g_ProbeFlagsNext;
int g_ScanGrid[app::kMaxAxes];
LaserScanState g_LaserScanState;
std::string g_LaserScanFile;
std::string g_LaserScanDataFile;

void ResetDigitizeSettings() {
    // g_ScanGrid ends up naming axis slot 0 throughout, not -1 for none.
    ZeroSettings(g_FrameScanSettings, g_OutlineScanSettings, g_AutoDigitizeSettings, g_ProbeDepth,
                 g_ProbeOffset, g_ProbeCalibrationValue, g_ProbeFlagsNext, g_ScanGrid,
                 g_LaserScanState);
    // The list holds addresses because a list of strings would hold copies, and clearing those
    // would leave the globals unchanged.
    for (std::string* text : {&g_AutoDigitizeFile, &g_OutlineDigitizeFile, &g_ManualDigitizeFile,
                              &g_ManualDigitizeFolder, &g_LaserScanFile, &g_LaserScanDataFile}) {
        text->clear();
    }
}
