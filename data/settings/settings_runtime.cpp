// Run-time state governed by the settings: definition and reset.
#include "data/settings/settings_runtime.h"

#include "data/settings/settings_zero.h"

// Holds the run-time state that outlasts a single call: worker thread flags, scaling, offsets,
// automatic runs, homing marks and screen words. Values passed between threads are atomic and are
// stored singly, while the plain ones are zeroed in groups. The reset gives a blank state, and for
// several values zero is not the idle value, so start values must be written after it.
std::atomic<int> g_ADMonitorThreadAlive;
std::atomic<int> g_KeypadThreadAlive;
std::atomic<int> g_JobThreadAlive;
std::atomic<int> g_ControlLibraryThreadAlive;
std::atomic<int> g_InputMonitorThreadAlive;
std::atomic<int> g_THCControlThreadAlive;
std::atomic<int> g_LHCControlThreadAlive;
std::atomic<int> g_ToggleThreadAlive;
std::atomic<int> g_TickerThreadAlive;
std::atomic<int> g_AutoGasThreadAlive;
std::atomic<int> g_PendantThreadAlive;
std::atomic<int> g_SerialMpgThreadAlive;
std::atomic<int> g_LaserScanThreadAlive;

float g_ScaleCentre[app::kMaxAxes];
int g_ScaleEnabled[app::kMaxAxes];
float g_ScaleFactor[app::kMaxAxes];
char g_DistanceMode;
char g_DistanceModeSaved;
// One row per axis, with the seven shifts of that axis side by side.
float g_WorkShifts[app::kMaxAxes][app::kWorkShiftCount];
float g_WorkOffset[app::kMaxAxes];
float g_LocalOffset[app::kMaxAxes];
int g_WorkMode;
int g_AutoRun;
int g_AutoRepeat;
int g_AutoRepeatSecond;
int g_WatchMode;
std::atomic<int> g_WatchPicked;
int g_AutoView;
int g_SimulationUnit;
int g_HomingSecond[app::kMaxAxes];
int g_HomingRun;
int g_HomingActive;
int g_HomeStepOffset[app::kMaxAxes];
int g_VirtualInputs[2];
int g_VirtualInputsAtStart[2];
SubmitState g_SubmitState;
int g_ManualDigitizeType;
int g_ToolbarHidden;
int g_ToolbarSize;
int g_ButtonOptions;
int g_NumericKeypad;
float g_JogTravelAdjust;
int g_KeyboardPauseEnabled;
std::atomic<int> g_AutoGasCommand;
std::atomic<int> g_AutoGasStatus;
float g_FileStartPosition[app::kMaxAxes];
float g_JobStartPosition[app::kMaxAxes];

void ClearThreadAliveFlags() {
    // The list holds pointers because atomics cannot be copied. A new thread flag must be added
    // here too, or it keeps its old value through a reset.
    for (std::atomic<int>* flag :
         {&g_ADMonitorThreadAlive, &g_KeypadThreadAlive, &g_JobThreadAlive,
          &g_ControlLibraryThreadAlive, &g_InputMonitorThreadAlive, &g_THCControlThreadAlive,
          &g_LHCControlThreadAlive, &g_ToggleThreadAlive, &g_TickerThreadAlive,
          &g_AutoGasThreadAlive, &g_PendantThreadAlive, &g_SerialMpgThreadAlive,
          &g_LaserScanThreadAlive}) {
        // This changes the flag alone; it neither stops a thread nor waits for one, so a thread
        // still running would be shown as ended.
        flag->store(0);
    }
}

void ResetRuntimeSettings() {
    ClearThreadAliveFlags();
    g_WatchPicked.store(0);
    // The distance mode becomes 0, which is neither 'Z' nor '[', and the scale factors become 0
    // and not 1, harmless only while the scale switches, cleared here as well, stay off.
    ZeroSettings(g_ScaleCentre, g_ScaleEnabled, g_ScaleFactor, g_DistanceMode,
                 g_DistanceModeSaved, g_WorkShifts, g_WorkOffset, g_LocalOffset, g_WorkMode);
    ZeroSettings(g_AutoRun, g_AutoRepeat, g_AutoRepeatSecond, g_WatchMode, g_AutoView,
                 g_SimulationUnit, g_HomingSecond, g_HomingRun, g_HomingActive, g_HomeStepOffset,
                 g_VirtualInputs, g_VirtualInputsAtStart, g_SubmitState);
    // Start positions of 0 read as real positions, because 1e8 is the mark for unset.
    ZeroSettings(g_ManualDigitizeType, g_ToolbarHidden, g_ToolbarSize, g_ButtonOptions,
                 g_NumericKeypad, g_JogTravelAdjust, g_KeyboardPauseEnabled, g_FileStartPosition,
                 g_JobStartPosition);
    // Zero differs from -1, the value for no command and no status, so both need their idle value
    // set after the reset.
    g_AutoGasCommand.store(0);
    g_AutoGasStatus.store(0);
}
