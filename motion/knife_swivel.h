// The knife's swivel manoeuvre (L30 B1): each cut becomes a short generated program that
// lifts the knife, turns it along the cut over the blade's start, plunges, cuts, lifts
// and comes back over the programmed end.
//
// Job thread only.
#pragma once

// One G1 of an ordinary level in swivel mode, from the line's X and Y in
// g_CommandValues: the manoeuvre is written into the temporary program and run as the
// next level. A line that does not move X or Y does nothing. Errors go to g_LineError.
void WriteKnifeSwivelMoves();
