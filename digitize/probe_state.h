// Process-wide state of the touch probe and the grid scans: the probing working values,
// the results the probing commands keep between lines, the scan's grid cursor and its
// open files.
//
// Job thread only (the typed line's thread while no job runs); no lock. The engine's
// probe latches live in the shared block and are read only after the move that set them
// has ended (the deferred step runs at the synchronisation point).
#pragma once

#include <cstdint>
#include <cstdio>

#include "data/settings/settings_digitize.h"  // g_ProbeDepth, kept with the saved settings

namespace digitize {
// Probe flags of a move record.
constexpr int kLatchTrip = 0x01;
constexpr int kLatchRelease = 0x02;
constexpr int kStopOnTrip = 0x04;
constexpr int kStopOnRelease = 0x08;
constexpr int kClearLatches = 0x10;
constexpr int kDescentFlags = kClearLatches | kStopOnTrip | kLatchTrip;
constexpr int kRetractFlags = kLatchRelease;

constexpr float kUnset = 1e8f;
// Line errors of the probing commands.
constexpr int kErrorProbeNotEnabled = 41;
// The message table's "L82.1 Not Set" and "Probe Error": 55 and 56 name the laser
// probe's errors there.
constexpr int kErrorNoMeasurement = 58;
constexpr int kErrorTooManyDescents = 59;
// Descents of L82.1, L82.2 and L82.3 without a completed measurement that the next one
// refuses.
constexpr int kMostDescents = 5;
// Notices (message table entries 500 + n).
constexpr int kNoticeScanOutput = 44;
constexpr int kNoticeProbeStuck = 74;
constexpr int kNoticeClearingProbe = 81;

// g_ScanState.
constexpr int kScanIdle = 0;
constexpr int kScanRunning = 1;
constexpr int kScanFinishing = 2;
// g_ScanKind.
constexpr int kScanUpDown = 1;      // L803
constexpr int kScanUpDownSide = 2;  // L802
}  // namespace digitize

// Working values of the probing commands (units of the machine).
extern float g_ProbeTravel;    // descent of L82.1-L82.3 and L83
extern float g_ProbeLift;      // lift of a retract that is not below its start height
extern int g_ProbeDirection;   // 1 probes toward the low end of the axis, -1 the high end
// The guard byte as it was before the job's first probing command; -1 nothing saved.
extern int g_SavedProbeArmed;
// Descents of L82.1-L82.3 since the last completed measurement; restarts with every job.
extern int g_ProbeAttempts;
// L83 appends to an existing scan.csv (its A argument).
extern int g_ScanAppend;
// Set while a probing command moves; cleared at the start of every job.
extern std::uint8_t g_ProbingMotion;

// The positions the probing commands keep between their steps (machine units).
struct ProbeWork {
    float startHeight;      // probe axis before the descent, machine coordinates
    float tripPosition;     // probe axis where the probe touched, machine coordinates
    float referenceHeight;  // result of L82.3
    float lastMeasurement;  // result of L82.1 or L82.2; unset while none was made
    float descentEnd;       // probe axis where the last L83 descent ended
    float startA;           // work position of the first scan axis at the scan's set-up
    float startB;           // ... and of the second
};
extern ProbeWork g_ProbeWork;

// The grid scan.
extern int g_ScanState;
extern int g_ScanKind;
struct ScanGridCursor {
    int columns;
    int rows;
    int column;  // counted from 1
    int row;     // counted from 1
};
extern ScanGridCursor g_ScanCursor;
extern int g_ScanDirection;
extern int g_SideLiftCount;   // L802: lifts at the current node
extern int g_ClearAttempts;   // L803: automatic clearing moves at the current node
extern int g_ClearingProbe;   // L803: the next sideways move first clears the trip latch
extern float g_ClearLift;     // L803: a clearing move goes this far below the trip

// scan.csv of L83 and scan.bin of the grids; null when closed.
extern std::FILE* g_ScanTextFile;
extern std::FILE* g_ScanBinFile;

// Everything above back to its start-up value (files closed).
void ResetProbeState();
// The probing commands' working lengths x `factor` after a unit change: travel, depth,
// lift, the clearing lift and the profile scan's steps and lift.
void ScaleProbeLengths(float factor);
