// The axis settings a job may change until the next start: L2 the rotary wrap rule, L5
// the start rates, L6 to L7 the accelerations, L8 and L9 the backlash compensation.
#pragma once

// A: wrap on (not 0) or off; D: direction, below 1 backward, 1 or more forward.
void CmdL2(char* text);
// Axis letters with velocities (units per minute): each named axis's start rate.
void CmdL5(char* text);
// Axis letters with accelerations: feed and rapid (L6), rapid only (L6.1), feed only
// (L6.2) of each named axis; no axis named puts the configured ones back.
void CmdL6(char* text);
void CmdL6_1(char* text);
void CmdL6_2(char* text);
// P percent (above 0, at most 100): every acceleration scaled; no P: the configured ones.
void CmdL7(char* text);
// Backlash compensation on; a named axis gets its value (units) or, alone, its configured
// backlash; no axis named: every axis its configured backlash.
void CmdL8(char* text);
// Backlash compensation off.
void CmdL9(char* text);
