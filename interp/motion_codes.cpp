// The canned-cycle codes and the modal motion code.
#include "interp/motion_codes.h"

#include "interp/state.h"

namespace {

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

int GetMotionMode() { return g_MotionMode; }
