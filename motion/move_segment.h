// The segment the linear move planner hands to the move record writer: the signed steps
// and step rates of each axis, and the ceiling of the operator's feed factor.
//
// Job thread only; plain words. The planner sets them for each piece it queues.
#pragma once

#include "data/settings/settings.h"

// Signed steps of each axis for the segment.
extern int g_StepDelta[app::kMaxAxes];
// Step rate of each axis for the segment, steps per second.
extern int g_AxisMoveSpeed[app::kMaxAxes];
// Highest feed factor of feed moves ("G09" F); 0 means 2.0.
extern float g_MaxFeedFactor;

// Puts the values above back to zero.
void ResetMoveSegment();
