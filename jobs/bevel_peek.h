// The bevel head's peek at the next line of a job: where the next XY move goes, so the
// torch-on command can lean the head across it before the cut starts.
//
// Job thread only.
#pragma once

// Reads the X and Y the next line `next` moves to into g_BevelNextTarget: a G1 line or a
// line of axis words (beginning with the letter of axis slot 0 or 2) gives its words (1e8
// where missing); a G2 or G3 line gives the first chord point of its arc, which starts
// where `line` (the line just read) ends. Its L90 or L91 prefix goes into
// g_BevelPeekDistanceMode (0 without one). Any other line changes nothing.
void PeekBevelDirection(const char* line, const char* next);
