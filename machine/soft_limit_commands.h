// L20 to L23.1: a job switches the soft limits and boundaries on and off and moves the
// boundaries of the first six axes. All wait for the machine to stop and need SOFTLIM=.
#pragma once

namespace machine {
constexpr int kErrorSoftLimitsNotEnabled = 38;
}  // namespace machine

void CmdL20(char* text);
void CmdL21(char* text);
void CmdL22(char* text);
void CmdL22_1(char* text);
void CmdL23(char* text);
void CmdL23_1(char* text);
