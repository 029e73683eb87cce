// What the parse stage of L802 and L803 takes from a line, for its execute stage and
// the step texts.
#pragma once

#include <string>

namespace digitize {
constexpr int kScanAxes = 3;
}  // namespace digitize

struct ScanLine {
    int command;                         // 802 or 803
    int axes[digitize::kScanAxes];       // first, second scan axis, probe axis
    float values[digitize::kScanAxes];   // width and length at step 0, else the node; depth
    float incrementI;
    float incrementJ;
    float retract;                       // L803: Q, machine coordinates
    bool useBottom;
    float bottom;                        // false bottom L, work coordinates
    int step;
};
extern ScanLine g_ScanLine;

// The parse stage of both: probe type, axes, values; step 0 stores the scan's settings;
// outside preview the guard and the axis compensation switches are saved (the switches
// off). False with the line's error set.
bool ParseScanLine(int command, char* text);
// "L803 X1.000 Y2.000 Z5.000 I0.250 J0.500 Q0.000 L-1.000 #3": the line's step text.
std::string ScanStepText(int step);
// The node line the steppers build: `x`, `y` on the scan axes, g_ProbeDepth on the
// probe axis, the stored increments (and retract and false bottom), step 2.
std::string ScanNodeText(int command, float x, float y);
// Writes x, y, z of the node under the grid cursor into scan.bin.
void RecordScanNode(float x, float y, float z);
// Saves each axis's compensation switch not saved yet during this job and switches it off.
void SaveCompensationSwitches();
// Puts the compensation switches the scans saved back; nothing saved stays as it is.
void RestoreCompensationSwitches();
