// Stored position counts, tool changers, tool sensing, work modes, the saw, the tilt head
// step and the tangential knife.
//
// Plain data, zero at process start; SetDefaultSettings and the settings file give the
// values.
#pragma once

#include "data/settings/settings.h"

namespace app {
constexpr int kToolChangerCount = 2;
constexpr int kWorkModeCount = 7;
}  // namespace app

extern int g_PositionCount;
extern int g_HomeCount;
extern int g_ToolCount;
extern int g_PositionSheetL;
extern int g_PositionSwitch;

// A tool changer ("ATC1=", "ATC2="): its axis slot and its H, O, Z and M values.
struct ToolChangerSettings {
    int axis;
    float h;
    float o;
    float z;
    int m;
};
extern ToolChangerSettings g_ToolChangers[app::kToolChangerCount];

// Tool sensing ("G37="): positions X, I, Y, J, depth D, feed F; the A and B values of
// the machine state file.
struct ToolSenseSettings {
    float x;
    float i;
    float y;
    float j;
    float d;
    float f;
};
extern ToolSenseSettings g_ToolSenseSettings;
extern float g_ToolSenseValues[2];

// A work mode ("G54=" to "G60="): an offset per axis slot (1e8 unset), its R, H and E
// values and its M switch.
struct WorkModeSettings {
    float offset[app::kMaxAxes];
    float r;
    float h;
    float e;
    int m;
    float o;   // angle, radians
    int a;
    int b;
    int c;
    int kind;  // T: what R, H, A, B, C, E and M mean
};
extern WorkModeSettings g_WorkModes[app::kWorkModeCount];
extern float g_TiltStepLength;
extern float g_SawSafeHeight;
extern int g_SawOn;

// The tangential knife ("KNIFEMODE=").
struct KnifeSettings {
    int t;
    int c;
    int configured;
    int state;          // -1 unknown
    float stateValue;   // unset until known
    float d;
    float a;
    float z;            // up height
    float p;            // down depth
    float l;
    int word;
    int n;              // knife axis slot
    int v;              // lift axis slot
    int r;
    float f;
    int u;
    int s;
};
extern KnifeSettings g_KnifeSettings;
extern int g_KnifeActive;
extern int g_KnifeSwivelMode;

// Puts every setting of this header back to zero.
void ResetToolSettings();
