// The planned segment's end and its step positions.
#include "motion/segment_positions.h"

float g_AxisSegmentEnd[app::kMaxAxes];
int g_SegmentStartSteps[app::kMaxAxes];
int g_SegmentEndSteps[app::kMaxAxes];

void ResetSegmentPositions() {
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        g_AxisSegmentEnd[axis] = 0.0f;
        g_SegmentStartSteps[axis] = g_SegmentEndSteps[axis] = 0;
    }
}
