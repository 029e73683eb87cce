// The tool-sensing commands of the M37 family: tool heights, registers, work offsets and
// the two reference values taken from where the machine stands after a touch-off.
#pragma once

// M37 waits for the machine ("$"): a given axis value names the surface the tool touches,
// T a tool whose height, or H a register (0 to 29) that gets the result; L a height read
// off a gauge instead of the position; O the tool offset taken from the tool-length axis.
void CmdM37(char* text);
// M37.1 and M37.2: reference value 1 or 2 from the one vertical axis named.
void CmdM37_1(char* text);
void CmdM37_2(char* text);
// M37.3: S added to registers (H), tool heights (T) and taken from the reference values
// (M); each axis value added to that axis's work offset.
void CmdM37_3(char* text);
// M37.5: the sensed height from the probe diameter D.
void CmdM37_5(char* text);
