// Laser and probe settings: the vector laser, the laser-probe scanner and the touch-probe
// scan. The raster settings of bitmap engraving belong to the engraver
// (import/bitmap_engrave.h).
//
// Plain data, zero at process start; SetDefaultSettings and the settings file give the
// values.
#pragma once

#include <cstdint>

#include "data/settings/settings_outputs.h"

namespace app {
// The scanner's sync channel when "LASERSCAN=" S is not given.
constexpr int kDefaultScanSyncChannel = 5;
// Touch-probe scan types ("SCAN=" T) and the probe input numbers "SCAN=" C may name.
constexpr int kScanTypeFirst = 1;
constexpr int kScanTypeLast = 2;
constexpr int kMinStopSpeedLimit = 10;
}  // namespace app

// ---- Vector laser ("LASER=")
extern float g_LaserPowerPercent;  // above 0, at most 100
extern float g_LaserFeedFraction;  // above 0, at most 1
extern int g_LaserConfigured;
// The vector laser is switched on (L250, L251).
extern int g_LaserOn;
// The card clock's factor for laser pulse timing, set when the card is opened: 8 below
// firmware version 14, else 1.
extern int g_LaserClockFactor;
extern SliderSettings g_LaserSlider;

// ---- Laser-probe scanner ("LASERSCAN="): the values the settings file gives.
struct LaserScanSettings {
    int counterKind;      // T
    int syncChannel;      // S
    int triggerFlag;      // P
    float overTravel;     // M, at least 0
    float overTravelFactor;  // U, at least 1
    int overTravelPoints;    // W, at least 0
    int scanAxis;         // A, 0 or 1
    int rotaryAxis;       // R, 0 none
    int rotationSign;     // O, 1 or -1
    int postProcess;      // F
    int strictCount;      // V
    int restoreAcquisition;  // L
    int d;                // D
    int x;                // X, added to
    int y;                // Y, added to
};
extern LaserScanSettings g_LaserScanSettings;

// ---- Touch-probe scan ("SCAN=", "FSLOCK=")
extern std::uint8_t g_ScanType;  // 0 none, 1 or 2
struct ProbeSettings {
    float h;
    float f;
    float p;
    float r;
    float l;
    int optionU;    // U
    int direction;  // O: 1 or -1
};
extern ProbeSettings g_ProbeSettings;
extern int g_FrameScanLock;

// Puts every setting of this header back to its start value.
void ResetLaserSettings();
