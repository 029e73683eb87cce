// Definitions of the probing and grid-scan state.
#include "digitize/probe_state.h"

#include "digitize/outline_scan.h"
#include "digitize/profile_scan.h"
#include "platform/files.h"

// Holds the probing and scan state and puts it back to its start-up values in one call. The
// initialisers here are repeated in ResetProbeState, so a changed start value has to be changed in
// both places.
float g_ProbeTravel = 100.0f;
float g_ProbeLift = 1.0f;
int g_ProbeDirection = 1;
int g_SavedProbeArmed = -1;
int g_ProbeAttempts = 0;
int g_ScanAppend = 0;
std::uint8_t g_ProbingMotion = 0;
ProbeWork g_ProbeWork{0.0f, 0.0f, 0.0f, digitize::kUnset, 0.0f, 0.0f, 0.0f};

int g_ScanState = digitize::kScanIdle;
int g_ScanKind = 0;
ScanGridCursor g_ScanCursor{};
int g_ScanDirection = 1;
int g_SideLiftCount = 0;
int g_ClearAttempts = 0;
int g_ClearingProbe = 0;
float g_ClearLift = 0.005f;

std::FILE* g_ScanTextFile = nullptr;
std::FILE* g_ScanBinFile = nullptr;

// Multiplies in place, so each call adds to the one before: a travel of 100 becomes 3.937 with
// factor 1/25.4, and 25.4 brings it back.
void ScaleProbeLengths(float factor) {
    g_ProbeTravel *= factor;
    g_ProbeDepth *= factor;
    g_ProbeLift *= factor;
    g_ClearLift *= factor;
    ScaleProfileLengths(factor);
}

void ResetProbeState() {
    // Both files are closed before their pointers are cleared, or the open handles would be lost.
    if (g_ScanTextFile != nullptr) CloseFileShared(g_ScanTextFile);
    if (g_ScanBinFile != nullptr) CloseFileShared(g_ScanBinFile);
    g_ScanTextFile = g_ScanBinFile = nullptr;
    g_ProbeTravel = 100.0f;
    // Defined elsewhere, with the saved settings, yet reset here along with the probing lengths.
    g_ProbeDepth = 1000.0f;
    g_ProbeLift = 1.0f;
    g_ProbeDirection = 1;
    g_SavedProbeArmed = -1;
    g_ProbeAttempts = 0;
    g_ScanAppend = 0;
    g_ProbingMotion = 0;
    g_ProbeWork = {0.0f, 0.0f, 0.0f, digitize::kUnset, 0.0f, 0.0f, 0.0f};
    g_ScanState = digitize::kScanIdle;
    g_ScanKind = 0;
    g_ScanCursor = {};
    g_ScanDirection = 1;
    g_SideLiftCount = 0;
    g_ClearAttempts = 0;
    g_ClearingProbe = 0;
    g_ClearLift = 0.005f;
    ResetProfileScan();
    ResetOutlineScan();
}
