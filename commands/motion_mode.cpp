// The modal motion code.
#include "commands/motion_mode.h"

#include "data/settings/settings_gcode.h"
#include "interp/state.h"
#include "motion/display/display_writers.h"

// A canned cycle code returns early, so the stored R plane, depth and dwell survive from one cycle
// line to the next.
bool ResetCycleState(int code) {
    if (IsCannedCycleCode(code)) {
        return true;
    }
    g_CycleRPlane = interp::kUnsetValue;
    g_CycleDepth = interp::kUnsetValue;
    g_CycleDwellMs = interp::kUnsetValue;
    return false;
}

void ResetMotionMode() {
    g_MotionMode = interp::kCodeG0;
    ResetCycleState(g_MotionMode);
}

void SetMotionMode(int code) {
    if (code == interp::kCodeG0 || code == interp::kCodeG1 || IsCannedCycleCode(code)) {
        ResetCycleState(code);
        g_MotionMode = code;
    } else if (code == interp::kCodeG2 || code == interp::kCodeG3) {
        ResetCycleState(code);
        // Without the modal-arc setting an arc still clears the cycle values, but after G1 a G2
        // leaves G1 as the modal code.
        if (g_ArcModal != 0) {
            g_MotionMode = code;
        }
    }
    WriteDisplayMotionCode(g_MotionMode);
}

