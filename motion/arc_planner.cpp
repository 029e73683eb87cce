// The arc planner; until it is built, an arc ends its line with an error rather than
// becoming a straight cut.
#include "motion/arc_planner.h"

#include "interp/state.h"

void PlanArcMove() { g_LineError = motion::kErrorNotImplemented; }
