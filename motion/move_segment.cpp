// The segment handed to the move record writer.
#include "motion/move_segment.h"

#include <algorithm>
#include <iterator>

int g_StepDelta[app::kMaxAxes];
int g_AxisMoveSpeed[app::kMaxAxes];
float g_MaxFeedFactor;

void ResetMoveSegment() {
    std::fill(std::begin(g_StepDelta), std::end(g_StepDelta), 0);
    std::fill(std::begin(g_AxisMoveSpeed), std::end(g_AxisMoveSpeed), 0);
    g_MaxFeedFactor = 0.0f;
}
