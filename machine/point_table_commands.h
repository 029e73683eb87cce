// The point tables' commands: L3, L3.1 and L3.2 store the named axes into an entry of P,
// L or W; L4 moves to an entry of P, L4.1 and L4.2 take local and work offsets from L
// and W.
#pragma once

// Axis letters, N the entry (0-29; absent 0), S a value that replaces the current one.
void CmdL3(char* text);
void CmdL3_1(char* text);
void CmdL3_2(char* text);
// Axis letters and N the entry (0-29; absent 0).
void CmdL4(char* text);
void CmdL4_1(char* text);
void CmdL4_2(char* text);
