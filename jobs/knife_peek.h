// The tangential knife's peek at the next line: where the next cut goes, so that the end
// of the current cut can turn the knife toward it, and a rapid can leave the knife
// pointing along it.
//
// Job thread only.
#pragma once

// Reads `next` for its point in the first two axes into g_NextMoveTarget (and an L90/L91
// prefix into g_NextDistanceMode): the end of a G1 or a line of axis words, the end of
// the first chord of a G2/G3, which starts where `line` ends. Anything else leaves
// them unset.
void PeekKnifeDirection(const char* line, const char* next);

// The end of the first chord of the arc from (x0, y0) to (x, y) about (x0 + i, y0 + j),
// as the arc expansion would divide it; the end is an increment from the start in G91 or
// when `nextMode` is '['. Writes it to `out` (two values).
void FirstArcChordPoint(float x0, float y0, float x, float y, float i, float j, bool clockwise, char nextMode,
                        float* out);
