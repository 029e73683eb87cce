// Arcs of the knife's swivel mode (L30 B1): chords with the knife turned along each one
// and the blade's tip offset, between a lift at the start and one at the end.
#pragma once

// Writes the arc of the move being planned (as ExpandArc) for the knife at `feed` (units
// per minute), runs it, and leaves the move itself without motion. The knife angle
// accumulates along the chords, so it passes 0 and 360 without a jump; the generated
// L28.1 brings it back within one turn at the end.
void ExpandKnifeArc(float feed);
