// The motion words' codes and the modal motion code, which the planner and the display
// read; the motion commands set it.
#pragma once

// Word codes of the motion words.
namespace interp {
constexpr int kCodeG0 = 710000;
constexpr int kCodeG1 = 710010;
constexpr int kCodeG2 = 710020;
constexpr int kCodeG3 = 710030;
}  // namespace interp

// Whether `code` is one of the canned cycles G73, G74 and G81 to G84.
bool IsCannedCycleCode(int code);
// The modal motion code that bare coordinate words repeat (g_MotionMode).
int GetMotionMode();
