// The end of the move being planned, in machine units, and its start and end in card
// steps after compensation.
//
// Job thread while a job runs; the user-interface thread at start-up and while no job
// runs.
#pragma once

#include "data/settings/settings.h"

extern float g_AxisSegmentEnd[app::kMaxAxes];
extern int g_SegmentStartSteps[app::kMaxAxes];
extern int g_SegmentEndSteps[app::kMaxAxes];

void ResetSegmentPositions();
