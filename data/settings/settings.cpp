// The settings of settings.h: their one definition and their start values.
#include "data/settings/settings.h"

#include <cstring>

// Gives the basic axis, folder, jog and input settings their storage and returns them to zero in
// one call. The globals have no initialisers, so static storage starts them at zero, and
// ResetAppSettings recreates that state later in the run. The two input tables are left to
// ClearInputEntries.
float g_StepsPerUnit[app::kMaxAxes];
char g_AxisLetters[app::kAxisLettersSize];
int32_t g_AxisAccel[app::kMaxAxes];
int g_HomingPending[app::kMaxAxes];
int g_HomingRequired;

char g_JobFileTypes[app::kFolderSize];
char g_ProgramFolder[app::kFolderSize];
char g_WorkFolder[app::kFolderSize];

int g_JogKeyAxis[app::kJogKeyCount];
int g_JogKeyReverse[app::kJogKeyCount];
int g_KeyboardJog;
int g_HistoryFilterFiles;
int g_HistoryFilterCommands;

EnableEntry g_EnableEntries[app::kInputEntryCount];
int g_EnableEntryCount;
SignalEntry g_SignalEntries[app::kInputEntryCount];
int g_SignalEntryCount;

void ResetAppSettings() {
    std::memset(g_StepsPerUnit, 0, sizeof g_StepsPerUnit);
    std::memset(g_AxisLetters, 0, sizeof g_AxisLetters);
    std::memset(g_AxisAccel, 0, sizeof g_AxisAccel);
    std::memset(g_HomingPending, 0, sizeof g_HomingPending);
    g_HomingRequired = 0;

    std::memset(g_JobFileTypes, 0, sizeof g_JobFileTypes);
    std::memset(g_ProgramFolder, 0, sizeof g_ProgramFolder);
    std::memset(g_WorkFolder, 0, sizeof g_WorkFolder);

    // Zero is a real axis slot, as -1 stands for none, so after this each jog key names slot 0
    // until other values are stored.
    std::memset(g_JogKeyAxis, 0, sizeof g_JogKeyAxis);
    std::memset(g_JogKeyReverse, 0, sizeof g_JogKeyReverse);
    g_KeyboardJog = 0;
    g_HistoryFilterFiles = 0;
    g_HistoryFilterCommands = 0;

    ClearInputEntries();
}
