// The planner mode.
#include "motion/planner_mode.h"

// Plain globals, zero at start; setting the mode leaves g_JunctionMode and g_CornerMode3 alone.
int g_PlannerMode;
int g_JunctionMode;
int g_CornerMode3;

void SetPlannerMode(int mode) {
    if (mode != -1) g_PlannerMode = mode;
}

void ResetPlannerMode() {
    g_PlannerMode = 0;
    g_JunctionMode = 0;
    g_CornerMode3 = 0;
}
