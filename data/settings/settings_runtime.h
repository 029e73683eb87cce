// Run-time state that the settings govern and SetDefaultSettings puts into its start
// state: worker-thread alive flags, scaling, distance mode, offsets, automatic runs,
// homing marks, virtual inputs and a few screen words.
//
// Zero at process start. The thread alive flags are read and written from several
// threads, so they are atomic; everything else belongs to one thread at a time.
#pragma once

#include <atomic>

#include "data/settings/settings.h"

namespace app {
constexpr int kWorkShiftCount = 7;
constexpr char kDistanceAbsolute = 'Z';
constexpr char kDistanceIncremental = '[';
}  // namespace app

extern std::atomic<int> g_ADMonitorThreadAlive;
extern std::atomic<int> g_KeypadThreadAlive;
extern std::atomic<int> g_JobThreadAlive;
extern std::atomic<int> g_ControlLibraryThreadAlive;
extern std::atomic<int> g_InputMonitorThreadAlive;
extern std::atomic<int> g_THCControlThreadAlive;
extern std::atomic<int> g_LHCControlThreadAlive;
extern std::atomic<int> g_ToggleThreadAlive;
extern std::atomic<int> g_TickerThreadAlive;
extern std::atomic<int> g_AutoGasThreadAlive;
extern std::atomic<int> g_PendantThreadAlive;
extern std::atomic<int> g_SerialMpgThreadAlive;
extern std::atomic<int> g_LaserScanThreadAlive;

// Scaling per axis: centre, switch and factor.
extern float g_ScaleCentre[app::kMaxAxes];
extern int g_ScaleEnabled[app::kMaxAxes];
extern float g_ScaleFactor[app::kMaxAxes];
// 'Z' absolute, '[' incremental.
extern char g_DistanceMode;
extern char g_DistanceModeSaved;
extern float g_WorkShifts[app::kMaxAxes][app::kWorkShiftCount];
extern float g_WorkOffset[app::kMaxAxes];
extern float g_LocalOffset[app::kMaxAxes];
extern int g_WorkMode;
extern int g_AutoRun;
extern int g_AutoRepeat;
extern int g_AutoRepeatSecond;
extern int g_WatchMode;
// The watched folder's pickup took a file; the end of the job it started clears it.
extern std::atomic<int> g_WatchPicked;
extern int g_AutoView;
extern int g_SimulationUnit;
// The second per-axis homing marks (L29.3, L29.4), the homing run and the step offsets
// homing leaves. g_HomingActive is 1 while G28 queues its homing moves; every job end
// clears it, so a homing run an error or a stop cut short never outlives its job.
extern int g_HomingSecond[app::kMaxAxes];
extern int g_HomingRun;
extern int g_HomingActive;
extern int g_HomeStepOffset[app::kMaxAxes];
extern int g_VirtualInputs[2];
extern int g_VirtualInputsAtStart[2];
struct SubmitState {
    int direct;
    int submitter;
};
extern SubmitState g_SubmitState;
extern int g_ManualDigitizeType;
extern int g_ToolbarHidden;
extern int g_ToolbarSize;
extern int g_ButtonOptions;
// Operator keyboard settings ("NUMKP=", "ADJTRANS=", "KBPAENAB=").
extern int g_NumericKeypad;
extern float g_JogTravelAdjust;
extern int g_KeyboardPauseEnabled;
// The gas console's pending command and last status, -1 none. The command is the
// handshake between the screen thread and the console's thread; the status is written by
// that thread and read by the panel.
extern std::atomic<int> g_AutoGasCommand;
extern std::atomic<int> g_AutoGasStatus;
// Where the current file and job started, per axis (1e8 unset).
extern float g_FileStartPosition[app::kMaxAxes];
extern float g_JobStartPosition[app::kMaxAxes];

// Clears the alive flags; the threads set them while they run.
void ClearThreadAliveFlags();

// Puts every value of this header back to zero.
void ResetRuntimeSettings();
