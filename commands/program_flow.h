// The commands that steer a job rather than move: dwells, waits, synchronisation points
// and sub-program calls.
#pragma once

#include <cstdint>

// The mark G4.1 measures from, in seconds since 1970 (0: none yet). Lives until exit.
extern std::int64_t g_DwellMark;

// The pulse output's mode that L55 to L58 set: 0 normal, 1 pulsing at the full rate
// through every dwell (the dwell's records are bracketed by the actions "on" and "follow
// the feed"), 2 pulsing. Job thread.
extern int g_PumpMode;
namespace interp {
constexpr int kPumpNormal = 0;
constexpr int kPumpFullRate = 1;
constexpr int kPumpPulsing = 2;
}  // namespace interp

// The current time in whole seconds since 1970, also stored through `out` when given.
std::int64_t GetTimeSeconds(std::int64_t* out);

// Stores a sub-program call's argument text for the level the call will enter: the next
// one when the current level reads a file, else the current one (a command-line job's
// first call). Nothing when no level is left.
void StoreCallArguments(const char* text);

void CmdDwell(char* text);           // G4
void CmdDwellSinceMark(char* text);  // G4.1
void CmdSyncPoint(char* text);       // G31
void CmdMoveToSwitches(char* text);  // M28
void CmdMoveClearStop(char* text);   // M29
void CmdCallSub(char* text);         // M98
void CmdCallSubUncounted(char* text);  // M98.1
void CmdReturnSub(char* text);       // M99
void CmdAbortJob(char* text);        // M99.1

void ResetProgramFlow();
