// Laser and probe settings: definition and the reset.
#include "data/settings/settings_laser.h"

#include "data/settings/settings_zero.h"

// Stores the laser and probe settings once for the whole program. Static storage makes them zero
// before any code runs, and the reset clears the structs whole, so non-zero defaults must be
// written after it.
float g_LaserPowerPercent;
float g_LaserFeedFraction;
int g_LaserConfigured;
int g_LaserOn;
int g_LaserClockFactor = 0;
SliderSettings g_LaserSlider;
LaserScanSettings g_LaserScanSettings;
std::uint8_t g_ScanType;
ProbeSettings g_ProbeSettings;
int g_FrameScanLock;

void ResetLaserSettings() {
    ZeroSettings(g_LaserPowerPercent, g_LaserFeedFraction, g_LaserConfigured, g_LaserOn, g_LaserSlider,
                 g_LaserScanSettings, g_ScanType, g_ProbeSettings, g_FrameScanLock);
}
