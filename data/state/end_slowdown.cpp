// The end-of-move slowdown.
#include "data/state/end_slowdown.h"

// Holds the slowdown's switch and its two values, which ResetEndSlowdown clears together.
int g_EndSlowOn;
float g_EndSlowDistance;
float g_EndSlowPercent;

void ResetEndSlowdown() {
    g_EndSlowOn = 0;
    g_EndSlowDistance = 0.0f;
    g_EndSlowPercent = 0.0f;
}
