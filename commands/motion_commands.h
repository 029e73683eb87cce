// Handlers of the straight motion commands: G0, G0.1, G1, G1.9 and G53.
//
// Each converts its words in its parse stage and moves in its execute stage, through
// ExecuteMove, while earlier moves may still run.
#pragma once

namespace interp {
// Line errors of the straight moves.
constexpr int kErrorKnifeNotEnabled = 39;
constexpr int kErrorSawNotEnabled = 44;
constexpr int kErrorInverseTimeNeedsF = 74;
}  // namespace interp

// Rapid move, or rapid move to a stored position, home or tool (P, H, T).
void CmdG0(char* text);
// Rapid move with the vertical axes lifted to machine 0 first and put back after.
void CmdG0_1(char* text);
// Feed move, or feed move to a stored record; L sets the laser power.
void CmdG1(char* text);
// L in percent of a feed move or an arc, held to 1..100: the laser word of the following
// records.
void ApplyLaserPower(float percent);
// Feed move to absolute step counts of the axes' counters.
void CmdG1_9(char* text);
// Rapid move in machine coordinates.
void CmdG53(char* text);

// Queues the dwell of g_MoveTarget's dwell slot (seconds), or with the slot unset a wait
// for the inputs; a dwell under 5 ms queues nothing. A wait leaves the line buffer
// holding only its text from the first '[' on (unchanged when it has none).
void QueueDwellOrWait();
