// Per-axis machine settings: step channels, accelerations, kinds, velocities, brakes,
// corner speeds and the height-adjust axis ("AXISSPEC=" and the keys that follow it).
//
// Plain data, zero at process start; SetDefaultSettings and the settings file give the
// values. Index = axis slot 0-7.
#pragma once

#include <cstdint>

#include "data/settings/settings.h"

namespace app {
// g_AxisKinds values.
constexpr int kAxisKindNone = 0;
constexpr int kAxisKindFirstLinear = 1;
constexpr int kAxisKindSecondLinear = 2;
constexpr int kAxisKindVertical = 3;
constexpr int kAxisKindRotary = 4;
// g_AxisUnitMode of a rotary axis given per revolution.
constexpr int kUnitModePerRevolution = 2;
}  // namespace app

// Step channel (0-5) of each axis and of its second motor; -1 none.
extern int g_AxisStepChannel[app::kMaxAxes];
extern int g_AxisSecondChannel[app::kMaxAxes];
// Accelerations in units per minute per second: in force and as configured.
extern float g_AxisRapidAccel[app::kMaxAxes];
extern float g_AxisRapidAccelSet[app::kMaxAxes];
extern float g_AxisFeedAccel[app::kMaxAxes];
extern float g_AxisFeedAccelSet[app::kMaxAxes];
extern uint8_t g_AxisKinds[app::kMaxAxes];
extern int g_AxisUnitMode[app::kMaxAxes];
// Velocities in units per minute: the rapid (maximum) velocity, the start-up feed, the
// three speed ranges of the L310 move and its acceleration factor.
extern float g_AxisVelocity[app::kMaxAxes];
extern float g_AxisDefaultFeed[app::kMaxAxes];
extern float g_AxisSpeedLow[app::kMaxAxes];
extern float g_AxisSpeedMedium[app::kMaxAxes];
extern float g_AxisSpeedHigh[app::kMaxAxes];
extern float g_AxisAccelScale[app::kMaxAxes];
// Velocity limit while the vector laser runs, units per minute.
extern float g_AxisLaserVelocity[app::kMaxAxes];
// Lowest junction speed, steps per second.
extern int g_AxisJumpSpeed[app::kMaxAxes];

// Brakes: output number 1-128, engaged flag, release delay in seconds.
extern int g_AnyAxisBrake;
extern int g_AxisHasBrake[app::kMaxAxes];
extern int g_AxisBrakeOutput[app::kMaxAxes];
extern int g_AxisBrakeEngaged[app::kMaxAxes];
extern float g_AxisBrakeDelay[app::kMaxAxes];

// Corner speed factor (in force and configured) and corner speed in steps per second.
extern float g_CornerFactor[app::kMaxAxes];
extern float g_CornerFactorBase[app::kMaxAxes];
extern int g_AxisCornerSpeed[app::kMaxAxes];
extern int g_AxisCornerSpeedBase[app::kMaxAxes];

// The height-adjust axis ("AXISADJ="); inputs are 0-based, -1 none.
struct HeightAdjustSettings {
    int axis;         // A: axis slot, also the block's HeightAxis
    float velocity;   // V: units per minute
    int upInput;      // U
    int downInput;    // D
    int optionT;      // T: read by the view's jog handlers
    int enable;       // I: copied to HeightHold after the file
    int optionB;      // B: read by the input monitor and probing
    int selectInput;  // S: axis-select input
};
extern HeightAdjustSettings g_HeightAdjust;

// Puts every setting of this header back to zero.
void ResetAxisSettings();
