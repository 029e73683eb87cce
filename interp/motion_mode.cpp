// The modal motion code.
#include "interp/motion_mode.h"

#include "app/settings_gcode.h"
#include "interp/state.h"
#include "motion/display_writers.h"

namespace {

// Tracks which motion a line without a motion word repeats, and drops the canned cycle's values
// once another motion takes over. SetMotionMode filters the codes, clears through ResetCycleState
// and passes the result to the display, which ResetMotionMode does not do.
constexpr int kCannedCycleCodes[] = {710730, 710740, 710810, 710820, 710830, 710840};

}  // namespace

bool IsCannedCycleCode(int code) {
    for (int cycle : kCannedCycleCodes) {
        if (code == cycle) {
            return true;
        }
    }
    return false;
}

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
        // With the setting off, an arc still clears the cycle values, but a modal G1 (710010)
        // stays in force.
        if (g_ArcModal != 0) {
            g_MotionMode = code;
        }
    }
    WriteDisplayMotionCode(g_MotionMode);
}

int GetMotionMode() { return g_MotionMode; }
