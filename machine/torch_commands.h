// L36 to L39.2: the torch and the torch height control switched from a job.
//
// Each waits for the machine to stop and acts in its execute stage. L36 to L37.1 act only
// on a machine with a torch height control ("THC="); the torch commands L38 to L39.2 act
// on any machine.
#pragma once

// L36 corrections on, L36.1 auto-sense as the control's mode allows, L36.2 take the arc
// voltage as the target once, L37 corrections off, L37.1 auto-sense off.
void CmdL36(char* text);
void CmdL36_1(char* text);
void CmdL36_2(char* text);
void CmdL37(char* text);
void CmdL37_1(char* text);
// L38 torch on: T seconds of P per cent feed override, D and C delays of the height
// control, A bevel angle. L39 torch off. L39.1 T the early torch-off distance. L39.2 the
// gas console starts afresh.
void CmdL38(char* text);
void CmdL39(char* text);
void CmdL39_1(char* text);
void CmdL39_2(char* text);
