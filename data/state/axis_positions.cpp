// The current axis positions.
#include "data/state/axis_positions.h"

float g_AxisPosition[app::kMaxAxes] = {};

void ResetAxisPositions() {
    for (float& position : g_AxisPosition) {
        position = 0.0f;
    }
}
