// Laser, raster and probe settings: definition, the raster setters and the reset.
#include "app/settings/settings_laser.h"

#include <cstdio>

#include "app/settings/settings_zero.h"

// Holds the laser, raster and probe settings as globals, which the raster setters store into
// unchecked and the reset clears. The reset leaves the laser power at 0, outside its valid range,
// so defaults must follow it.
float g_LaserPowerPercent;
float g_LaserFeedFraction;
int g_LaserConfigured;
int g_LaserOn;
int g_LaserClockFactor = 0;
SliderSettings g_LaserSlider;
CBitmapEngrave g_BitmapEngrave;
LaserScanSettings g_LaserScanSettings;
std::uint8_t g_ScanType;
ProbeSettings g_ProbeSettings;
int g_FrameScanLock;

void CBitmapEngrave::SetRasterAxes(int first, int second) {
    firstAxis = first;
    secondAxis = second;
}

void CBitmapEngrave::SetRotaryRadius(float radius) { rotaryRadius = radius; }

void CBitmapEngrave::SetTrimBlanks(int trim) { trimBlanks = trim; }

void CBitmapEngrave::SetMinRunUp(float length) { minRunUp = length; }

void CBitmapEngrave::SetRunUp(int mode, int fixedLength, int lowLength, int highLength,
                              int lowSpeedValue, int highSpeedValue) {
    // A stored 0 selects the speed rule, so mode kRunUpFixed with length 50 keeps 50, while
    // kRunUpBySpeed drops it to 0.
    fixedRunUp = mode == app::kRunUpFixed ? fixedLength : 0;
    lowRunUp = lowLength;
    highRunUp = highLength;
    lowSpeed = lowSpeedValue;
    highSpeed = highSpeedValue;
}

void CBitmapEngrave::SetStepRoundUp(bool on) { stepRoundUp = on ? app::kStepRoundUpOn : 0.0f; }

void CBitmapEngrave::SetStartCommand(const char* text) {
    // The "%s" keeps percent signs in the text literal; a null pointer gives an empty command. The
    // text must not point into startCommand itself.
    std::snprintf(startCommand, sizeof startCommand, "%s", text != nullptr ? text : "");
}

void CBitmapEngrave::SetEndCommand(const char* text) {
    std::snprintf(endCommand, sizeof endCommand, "%s", text != nullptr ? text : "");
}

void ResetLaserSettings() {
    ZeroSettings(g_LaserPowerPercent, g_LaserFeedFraction, g_LaserConfigured, g_LaserOn, g_LaserSlider,
                 g_LaserScanSettings, g_ScanType, g_ProbeSettings, g_FrameScanLock);
    // Assigning a fresh object restores the member initialisers, direction and inversion included.
    g_BitmapEngrave = CBitmapEngrave{};
}
