// The fences checked against a whole arc before the first of its chords is queued.
#pragma once

// Whether the arc about g_ArcCentre from g_AxisPosition to g_AxisSegmentEnd (a full
// circle when `fullCircle`) stays inside the soft limits and boundaries: its end, and the
// points furthest along each plane axis that it passes, in machine coordinates (a rotated
// arc's turned points). On a hit the line's error is set (8 or 21 with "[X+]" / "[X-]")
// and the move's end is put back on its start, so nothing of the arc runs.
bool ArcWithinFences(bool fullCircle);
