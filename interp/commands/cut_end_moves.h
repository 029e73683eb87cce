// The form the G1 feed move takes at the end of a cut: the early torch-off of the cut's
// last move.
//
// It takes the line's axis words from g_CommandValues, as the plain G1 does, and move
// through ExecuteMove in absolute program coordinates. Job thread only.
#pragma once

// Whether the G1 of this line ends a cut whose torch goes off early: the early torch-off
// is armed and the job runner found no motion line after this one.
bool EarlyOffDue();
// The cut's last move in X and Y: up to the early-off distance before the end, the torch
// output off without its settle wait, then the rest. Disarms the early torch-off.
void LinearMoveWithEarlyOff();

