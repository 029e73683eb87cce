// Digitizing and scanning settings kept in the machine state and scan settings files:
// the frame scan, the outline (edge) scan, automatic digitizing, probe calibration and
// the laser scanner's scan values, with the files they write.
//
// Zero (empty) at process start; SetDefaultSettings gives the values, the machine state
// and scan settings files override them. Letters are those of those files.
#pragma once

#include <string>

#include "data/settings/settings.h"

namespace app {
constexpr int kFrameScanSlices = 20;
}  // namespace app

struct FrameScanSettings {
    float offsetT;          // "OFFSET=" T
    float offsetB;          // "OFFSET=" B
    float maxWidth;         // "CSCAN=" W
    float maxLength;        // "CSCAN=" S
    float feedXY;           // "FEEDS=" X
    float feedZ;            // "FEEDS=" Z
    float feedPositioning;  // "FEEDS=" P
    int accelPercent;       // "ACCEL=" A
    float tolerance;        // "SBSCAN=" D
    float stuckClearance;   // "SBSCAN=" L
    float sliceX;           // "SBSCAN=" I
    float sliceZ;           // "SBSCAN=" V
    int centerDirection;    // "SBSCAN=" C
    int sliceDirection;     // "SBSCAN=" S
    int scanFromSide;       // "SBSCAN=" Z
    float maxNegativeMove;  // "SBSCAN=" N
    float stylusDiameter;   // "SBSCAN2=" O
    float triggerAdjust;    // "SBSCAN2=" A
    float slicePosition[app::kFrameScanSlices];  // "S%i=" V, unset
    int sliceOn[app::kFrameScanSlices];          // "S%i=" C
};
extern FrameScanSettings g_FrameScanSettings;

struct OutlineScanSettings {
    float feed;            // "ESCAN=" E
    float backOffDegrees;  // "ESCAN=" R
    float initialYMove;    // "ESCAN=" F
    int fullTurn;          // "ESCAN=" M: the 180/360 choice
    int xDirection;        // "ESCAN=" X
    int yDirection;        // "ESCAN=" Y
    float stylusDiameter;  // "ESCAN=" O
    float triggerAdjust;   // "ESCAN=" A
};
extern OutlineScanSettings g_OutlineScanSettings;

struct AutoDigitizeSettings {
    int axisA;          // A
    int axisB;          // B
    float incrementI;   // I
    float incrementJ;   // J
    float length;       // L
    float width;        // W
    int falseBottom;    // U
    float depth;        // Z: the false bottom
    float retract;      // Q: L803's retract height, machine coordinates
    int tileCount;      // "AUTODIGFILE=" S
};
extern AutoDigitizeSettings g_AutoDigitizeSettings;
// The probe-axis value of the grid scans and the descent of L82 without a fence ("AUTODIG="
// V); the probing commands keep it, the machine state file saves it.
extern float g_ProbeDepth;
extern std::string g_AutoDigitizeFile;
// Output of the outline digitize commands L810 and L811.
extern std::string g_OutlineDigitizeFile;
// Manual digitizing: file name and folder ("MANDIGFILE=", "MANDIGPATH=").
extern std::string g_ManualDigitizeFile;
extern std::string g_ManualDigitizeFolder;
// Probe offset ("PROBEOFFSET=") and the calibration surface value ("L82VAL=" V).
extern float g_ProbeOffset;
extern float g_ProbeCalibrationValue;
// Probe flags for the next probing move.
extern int g_ProbeFlagsNext;
// Axis slots of the scan grid, -1 none.
extern int g_ScanGrid[app::kMaxAxes];

// The laser scanner's scan values as the machine state file's "LASERSCAN=" line keeps
// them: start X, Y; end I, J; resolutions A, B; feed S; CCD frequency C; power P (0 to
// 4095); R; D, T, O; Z, E, K; M.
struct LaserScanState {
    float x;
    float y;
    float i;
    float j;
    int a;
    int b;
    int s;
    int c;
    int p;
    float r;
    int d;
    int t;
    int o;
    float z;
    float e;
    float k;
    int m;
};
extern LaserScanState g_LaserScanState;
extern std::string g_LaserScanFile;
extern std::string g_LaserScanDataFile;

// Puts every setting of this header back to zero (texts empty).
void ResetDigitizeSettings();
