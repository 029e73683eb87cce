// The two forms the G1 feed move takes near the end of a move: the early torch-off of a
// cut's last move, and the slowdown over the last part of every move (L42).
//
// Both take the line's axis words from g_CommandValues, as the plain G1 does, and move
// through ExecuteMove in absolute program coordinates. Job thread only.
#pragma once

// Whether the G1 of this line ends a cut whose torch goes off early: the early torch-off
// is armed and the job runner found no motion line after this one.
bool EarlyOffDue();
// The cut's last move in X and Y: up to the early-off distance before the end, the torch
// output off without its settle wait, then the rest. Disarms the early torch-off.
void LinearMoveWithEarlyOff();

// Whether the G1 of this line slows before its end: the slowdown is set and the line
// belongs to a user file.
bool EndSlowdownDue();
// The move at its feed up to the slowdown distance before its end (in XY), the rest at
// the slowdown percentage of the lower X and Y rate; a move shorter than the distance
// runs wholly slowed.
void LinearMoveWithEndSlowdown();
