// The modal motion code that bare coordinate words repeat, and the canned-cycle state a
// motion word clears.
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

// For a code that is not a canned cycle: the cycle's depth, R plane and dwell become
// unset. Returns IsCannedCycleCode(code).
bool ResetCycleState(int code);

// The modal motion becomes G0 (start-up and the start of every job).
void ResetMotionMode();

// Called for every command word the word executor decodes: G0, G1 and the cycles become
// the modal motion (G2 and G3 only with the modal-arc setting); any other code changes
// nothing. The screen is then sent the modal code (it shows only a change).
void SetMotionMode(int code);

int GetMotionMode();
