// Which limit switches count for an axis while a program runs: L210 and L211 put the
// second low or high switch of the named axes in force, L210.1 and L211.1 first choose
// which switch is the second (the alternate or one of ten extra alternates), L212 puts
// every axis back on its own switches.
//
// The controller's record of the switches in force changes at once; the engine's masks
// change through a command record when the machine reaches the line. A preview pass
// changes neither. Job thread.
#pragma once

// L210 <axes>: the second low-limit switch of each named axis.
void CmdL210(char* text);
// L210.1 [C<0-10>] <axis>: the alternate (C0 or no C) or extra alternate C becomes the
// axis's second low-limit switch, in force.
void CmdL210_1(char* text);
// L211 <axes>: the second high-limit switch of each named axis.
void CmdL211(char* text);
// L211.1 [C<0-10>] <axis>: the same for the high limit.
void CmdL211_1(char* text);
// L212: every axis back to its own switches (and its slave's, when the slave has some).
void CmdL212(char* text);
