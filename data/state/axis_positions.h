// The current position of each axis slot in machine coordinates (current units; degrees
// for a rotary axis), as far as the job thread has commanded it.
//
// Job thread while a job runs; the user-interface thread otherwise.
#pragma once

#include "data/settings/settings.h"

extern float g_AxisPosition[app::kMaxAxes];

void ResetAxisPositions();
