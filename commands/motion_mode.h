// The modal motion code that bare coordinate words repeat, and the canned-cycle state a
// motion word clears.
#pragma once

#include "interp/motion_codes.h"

// For a code that is not a canned cycle: the cycle's depth, R plane and dwell become
// unset. Returns IsCannedCycleCode(code).
bool ResetCycleState(int code);

// The modal motion becomes G0 (start-up and the start of every job).
void ResetMotionMode();

// Called for every command word the word executor decodes: G0, G1 and the cycles become
// the modal motion (G2 and G3 only with the modal-arc setting); any other code changes
// nothing. The screen is then sent the modal code (it shows only a change).
void SetMotionMode(int code);
