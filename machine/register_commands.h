// The register commands: L1 sets a register, L1.1 and L1.2 save and load the registers
// of the tool in a changer, L3.3 measures between two stored points into a register.
#pragma once

// R[N] = V when both are given and N is 0-29.
void CmdL1(char* text);
// The register file HREG_<changer>_<tool>.POS of changer N (0 or 1; anything else 0):
// L1.1 writes all 30 registers, L1.2 reads as many as the file holds.
void CmdL1_1(char* text);
void CmdL1_2(char* text);
// R[H] = the distance in the plane of the first two axis slots between P[A] and P[B].
void CmdL3_3(char* text);
