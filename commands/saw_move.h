// The rotating saw's feed move: it cannot turn in the material, so each cut retracts,
// turns the saw toward the cut and plunges again before cutting.
#pragma once

// One G1 while the saw is on, from the line's X, Y and Z in g_CommandValues: the vertical
// axis up to the saw's safe height at rapid, the saw's work mode taken toward the cut
// (turning the saw and shifting its offsets), the vertical axis down to the line's Z at
// feed, then X and Y to their targets at feed. A line without X and Y, or one that ends
// where the saw stands, does nothing. Errors go to g_LineError.
void RetractShiftMove();
