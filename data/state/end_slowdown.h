// The slowdown over the last part of each feed move (L42): set by the machine command,
// read by the straight feed move and the arc expansion. Job thread only.
#pragma once

// 1 while the slowdown is set.
extern int g_EndSlowOn;
// Program units before the end of a move where the slowdown begins.
extern float g_EndSlowDistance;
// Percentage of the feed the end of the move runs at (0 < P < 100).
extern float g_EndSlowPercent;

// The slowdown off, distance and percentage 0.
void ResetEndSlowdown();
