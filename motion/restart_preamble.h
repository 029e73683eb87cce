// The state a job restart's preamble saves at the restart line and "~L100" puts back at
// its end, so the job goes on at that line in the modes it had there.
//
// Job thread only.
#pragma once

#include "data/state/job_levels.h"

// Set while the restart preamble runs; L100 acts only then.
extern int g_RestartPreamble;

struct RestartSavedState {
    char line[motion::kJobLineSize];
    int motionMode;
    char distanceMode;
    int moveKind;
};
extern RestartSavedState g_RestartSaved;

void ResetRestartPreamble();
