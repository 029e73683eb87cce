// Card timing and motion settings: engine loops, I/O board directions, step-rate limits,
// backlash, planner matching, rapid and feed override options, corner speeds.
//
// Plain data, zero at process start; SetDefaultSettings and the settings file give the
// values.
#pragma once

#include <atomic>
#include <cstdint>

#include "data/settings/settings.h"

namespace app {
// Engine loops per card interrupt: the bounds and the defaults with and without a card.
constexpr int kMinLoopsPerInterrupt = 1;
constexpr int kMaxLoopsPerInterrupt = 1000;
constexpr int kDefaultLoopsPerInterrupt = 500;
constexpr int kDemoLoopsPerInterrupt = 200;
// Rapid modes of the operator's rapid button (1 slowest to 5 full rapid).
constexpr int kFullRapidMode = 5;
}  // namespace app

extern int g_LoopsPerInterrupt;
// Direction patterns (0-15) of the DIO 48H port groups and of the DIO 24H board; -1 none.
extern int g_Dio48Ports[2];
extern int g_Dio24Port;
// Delay before motion continues after a pause, milliseconds (at most 60000).
extern int g_ContinueDelay;
extern int g_HoldAllAxes;
// Step rate limits, steps per second; the laser's 0 means the same as g_MaxStepRate.
extern int g_MaxStepRate;
extern int g_MaxStepRateLaser;
extern uint8_t g_BacklashEnabled;
extern int g_VectorScaleMode;
extern int g_PlannerVariant;
extern float g_MatchThreshold;
extern float g_MaxJogTravel;
extern float g_MaxTargetValue;
extern int g_RapidJogOption;
extern int g_RapidLock;
// The operator's rapid mode (1-5).
extern int g_RapidMode;
// Auxiliary output per feed ("AUXOUTVEL=").
extern float g_AuxPerFeed;
// A per-axis word table of the run-time state.
extern int g_AxisWords[app::kMaxAxes];
// Engine loop counts of switch moves ("LIM_BUF=" S, F) and the next one to use.
extern int g_DefaultSlowLoops;
extern int g_SlowLoopsAlt;
extern int g_SlowLoopsNext;
// Corner-speed settings of the G09 command.
extern int g_CornerLow;
extern int g_CornerHigh;
extern float g_CornerAngle;
// Rotary axes wrap at a full turn: switch and direction.
struct RotaryWrapSettings {
    int on;
    int direction;
};
extern RotaryWrapSettings g_RotaryWrap;

// Feed override: range, inputs (0-based, -1 none) and the percentages in force.
extern int g_OverrideEnabled;
extern int g_OverrideSwitch;
extern int g_OverrideUpInput;
extern int g_OverrideDownInput;
extern int g_OverrideMinPercent;
extern int g_OverrideLowPercent;
extern int g_OverrideMaxPercent;
extern int g_OverrideHighPercent;
// Written by the input monitor thread and the screen thread.
extern std::atomic<int> g_OverridePercent;
extern int g_OverrideCentrePercent;
// The percentage L40 A0 keeps for L40 A1 to bring back.
extern int g_OverrideThirdPercent;
extern int g_OverrideInputMode;
extern int g_OverrideInputWords[3];
// Set when the override percentage changed (the panel's slider, the override keys, the
// input monitor's override inputs); the view's refresh writes it to the driver, shows it
// and clears the flag. Any thread.
extern std::atomic<int> g_OverrideChanged;
// The driver's feed override word: the percentage of the maximum, at most 0.999, of
// 65535; 0 while no maximum is set.
uint16_t FeedOverrideWord();

// Puts every setting of this header back to zero.
void ResetMotionSettings();
