// The scan settings only the scan settings files keep.
#include "data/settings/scan_file_settings.h"

#include "data/settings/settings_zero.h"

FrameScanFileSettings g_FrameScanFileSettings;
float g_OutlineScanIncrement;
int g_EdgeScanOutputType;
char g_FrameScanFileName[app::kFolderSize];
char g_EdgeScanFileName[app::kFolderSize];
int g_LaserScanLens;

void ResetScanFileSettings() {
    // Only what is listed here is zeroed, so a setting added above must join the list or it keeps
    // its old value through a reset.
    ZeroSettings(g_FrameScanFileSettings, g_OutlineScanIncrement, g_EdgeScanOutputType,
                 g_FrameScanFileName, g_EdgeScanFileName, g_LaserScanLens);
}
