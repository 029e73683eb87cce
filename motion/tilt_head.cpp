// The tilting head's offsets for an attitude of the head.
#include "motion/tilt_head.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/state/axis_positions.h"
#include "data/state/machine_busy.h"
#include "data/state/tool_sensing.h"
#include "motion/soft_limits.h"
#include "motion/work_modes.h"

namespace {

// Computes how far the tool tip is displaced when the head tilts and turns, and stores that as
// work offsets. TiltHeadOffsets only calculates, and SetTiltWorkOffsets writes its result and then
// refreshes the step limits that depend on it.
constexpr int kTiltOffsetAxes = 3;
constexpr int kVerticalSlot = 2;

float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

}  // namespace

bool TiltHeadSelected() {
    return g_WorkMode >= 0 && g_WorkMode < app::kWorkModeCount &&
           g_WorkModes[g_WorkMode].kind == motion::kWorkModeTiltHead;
}

TiltOffsets TiltHeadOffsets(float tiltDegrees, float rotationDegrees) {
    // With no valid mode selected, the clamp still gives an index inside the table.
    const int mode = std::clamp(g_WorkMode, 0, app::kWorkModeCount - 1);
    const float h = g_ToolSenseResult[0] - g_ToolSenseResult[1] + g_ToolSenseValues[0] + g_WorkShifts[kVerticalSlot][0];
    const float e = g_WorkModes[mode].e;
    const float l = std::hypot(h, e);
    // A head of no length at all has nothing to displace.
    const float m = l > 0.0f ? std::asin(e / l) : 0.0f;
    // m is the angle the offset e already makes, so with h not negative, zero tilt gives zero
    // displacement. With h = 100, e = 0, tilt 90 and rotation 0, the result is about (-100, 0,
    // -100).
    const float tilt = Radians(tiltDegrees) + m;
    const float rotation = Radians(rotationDegrees);
    const float r = l * std::sin(tilt) - e;
    return {-r * std::cos(rotation), -r * std::sin(rotation), l * std::cos(tilt) - h};
}

void SetTiltWorkOffsets(const TiltOffsets& offsets) {
    const float values[kTiltOffsetAxes] = {offsets.x, offsets.y, offsets.z};
    const int count = std::min(GetAxisCount(), kTiltOffsetAxes);
    for (int slot = 0; slot < count; ++slot) {
        const bool vertical = g_AxisKinds[slot] == app::kAxisKindVertical;
        g_WorkOffset[slot] = values[slot] + (vertical ? g_WorkShifts[slot][0] : 0.0f);
    }
    RecomputeStepLimits();
}
