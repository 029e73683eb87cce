// Machine and operator settings that the application core's services read, grouped by
// subject.
//
// Every value here is plain data that starts at zero (texts empty) when the process
// starts; the defaults come from SetDefaultSettings and the settings file during
// start-up. ResetAppState puts them all back to that start value.
#pragma once

#include <cstdint>

namespace app {
constexpr int kMaxAxes = 8;
// Axis letters in axis order and their terminator.
constexpr int kAxisLettersSize = kMaxAxes + 1;
constexpr int kFolderSize = 260;
constexpr int kJogKeyCount = 12;
constexpr int kInputEntryCount = 16;
constexpr int kInputEntryLabelSize = 256;
// Highest input number an enable or signal entry may watch.
constexpr int kMaxInputNumber = 63;
// Marks a float setting or argument that was not given.
constexpr float kUnsetFloat = 1e8f;
// The lowest step rate ComputeAxisStepRates gives, in steps per second.
constexpr int kMinAxisStepRate = 100;
}  // namespace app

// ---- Axes
// Steps per unit of each axis slot (per degree for rotary axes).
extern float g_StepsPerUnit[app::kMaxAxes];
// The letter of each axis in axis order, NUL-terminated.
extern char g_AxisLetters[app::kAxisLettersSize];
// Rates ComputeAxisStepRates derives, per axis slot, in steps per second (steps per
// second squared when it is fed accelerations, as the planner's acceleration set).
extern int32_t g_AxisAccel[app::kMaxAxes];
// Axes that must be homed before they may move ("G28REQ=" I), and whether such moves
// are refused ("G28REQ=" T).
extern int g_HomingPending[app::kMaxAxes];
extern int g_HomingRequired;

// ---- Folders and job files
// The job file type list, e.g. "*.tap;*.nc".
extern char g_JobFileTypes[app::kFolderSize];
// The program folder (upper-cased, as shown) and the folder the file dialogs start in.
extern char g_ProgramFolder[app::kFolderSize];
extern char g_WorkFolder[app::kFolderSize];

// ---- Keyboard jog and the command history (per-user registry values)
// Jog keys: entries 0-3 always apply, 4-7 while Scroll Lock is off, 8-11 while it is on.
// Axis slot per key (-1 none) and whether the key moves it reversed (non-zero).
extern int g_JogKeyAxis[app::kJogKeyCount];
extern int g_JogKeyReverse[app::kJogKeyCount];
extern int g_KeyboardJog;
extern int g_HistoryFilterFiles;
extern int g_HistoryFilterCommands;

// ---- Enable and signal inputs
struct EnableEntry {
    int inputNumber;  // 0 to 63
    char label[app::kInputEntryLabelSize];
    char axes[app::kInputEntryLabelSize];  // letters of the axes to mark for homing
    int kind;
    int active;  // 0: the entry is ignored
    int option;
};

struct SignalEntry {
    int inputNumber;  // 0 to 63
    int functionCode;
    char label[app::kInputEntryLabelSize];
    int flag;
    int active;
};

extern EnableEntry g_EnableEntries[app::kInputEntryCount];
extern int g_EnableEntryCount;
extern SignalEntry g_SignalEntries[app::kInputEntryCount];
extern int g_SignalEntryCount;

// Register an entry read from the settings file: 0 added, 1 refused (input outside
// 0-63, or the table full). An empty or null label becomes "Enable n" / "Signal n",
// n the entry's position from 1. Texts longer than 255 characters are cut.
int AddEnableEntry(int inputNumber, const char* label, const char* axes, int kind,
                   int active, int option);
int AddSignalEntry(int inputNumber, int functionCode, const char* label, int flag,
                   int active);
// Empties both tables, as the I/O image reset does before the settings are read.
void ClearInputEntries();

// ---- Rates and the position panel
// For each configured axis whose value (units per minute) is set, its rate in
// g_AxisAccel becomes value × steps per unit / 60, at least 100; unset axes keep theirs.
void ComputeAxisStepRates(const float velocities[app::kMaxAxes]);
// Mirrors a slider value between its ends: the minimum gives the maximum, the maximum
// the minimum, anything else maximum - value.
int InvertSliderPosition(int minimum, int maximum, int value);

// Puts every setting of this header back to its start value.
void ResetAppSettings();
