// Laser, raster and probe settings: the vector laser, the raster settings of bitmap
// engraving, the laser-probe scanner and the touch-probe scan.
//
// Plain data, zero at process start; SetDefaultSettings and the settings file give the
// values.
#pragma once

#include <cstdint>

#include "app/settings/settings_outputs.h"

namespace app {
constexpr int kRasterCommandSize = 256;
// The step round-up bitmap engraving uses when it is switched on.
constexpr float kStepRoundUpOn = 0.99f;
// Run-up modes of CBitmapEngrave::SetRunUp: a fixed length, or two lengths between two
// speeds.
constexpr int kRunUpFixed = 0;
constexpr int kRunUpBySpeed = 1;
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

// The raster settings of bitmap engraving, kept between images. Engraving itself comes
// with the bitmap engraving object; until then its setters store what they are given.
class CBitmapEngrave {
public:
    void SetRasterAxes(int first, int second);
    void SetRotaryRadius(float radius);
    void SetTrimBlanks(int trim);
    void SetMinRunUp(float length);
    // Mode kRunUpFixed: the fixed length; kRunUpBySpeed: low length at and below the low
    // speed, high length at and above the high speed, linear between (fixed becomes 0).
    void SetRunUp(int mode, int fixedLength, int lowLength, int highLength, int lowSpeed,
                  int highSpeed);
    void SetStepRoundUp(bool on);
    void SetStartCommand(const char* text);  // cut to 255 characters
    void SetEndCommand(const char* text);
    // The raster direction (0 to 3) and the image inversion (0 or 1), kept in the
    // machine state file. The direction is stored as given.
    int GetDirection() const { return direction; }
    void SetDirection(int value) { direction = value; }
    int GetInvert() const { return invert; }
    void SetInvert(int flag) { invert = flag != 0 ? 1 : 0; }

    char startCommand[app::kRasterCommandSize] = {};
    char endCommand[app::kRasterCommandSize] = {};
    int firstAxis = 0;
    int secondAxis = 0;
    int trimBlanks = 0;
    int fixedRunUp = 0;  // steps; 0 uses the speed rule
    int lowRunUp = 0;
    int highRunUp = 0;
    int lowSpeed = 0;
    int highSpeed = 0;
    float minRunUp = 0.0f;
    float rotaryRadius = 0.0f;
    float stepRoundUp = 0.0f;
    int direction = 0;
    int invert = 0;
};
extern CBitmapEngrave g_BitmapEngrave;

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
