// The planner mode and the junction settings that lines take when they start.
#pragma once

namespace motion {
// Planner modes: clamp, iterative, no junction limit.
constexpr int kPlannerClamp = 0;
constexpr int kPlannerIterative = 1;
constexpr int kPlannerNoJunctionLimit = 2;
}  // namespace motion

extern int g_PlannerMode;
extern int g_JunctionMode;
// One-shot corner mode of the G09 command.
extern int g_CornerMode3;

// g_PlannerMode takes mode, unless mode is -1.
void SetPlannerMode(int mode);

// Puts the values above back to zero.
void ResetPlannerMode();
