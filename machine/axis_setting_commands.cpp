// L2 and L5 to L9: axis settings changed by a job, kept until the next start.
//
// The in-force accelerations are g_AxisFeedAccel and g_AxisRapidAccel; the configured
// ones (g_AxisFeedAccelSet, g_AxisRapidAccelSet) are what a restore puts back. A restore
// never gives an axis 0, which would leave it the planner's floor acceleration: an axis
// the settings gave no rapid acceleration started from the default, which its
// configured feed acceleration holds too, and an axis with neither keeps its value.
#include "machine/axis_setting_commands.h"

#include <algorithm>
#include <cmath>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_motion.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/axis_arguments.h"
#include "interp/state.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

constexpr int kAxes = interp::kAxisArgumentSlots;
constexpr int kErrorIllegalValue = 15;
constexpr float kMinStartRate = 20.0f;
constexpr float kMaxStartRate = 2147483520.0f;

enum AccelSet { kFeed = 1, kRapid = 2, kBoth = kFeed | kRapid };

// Parse stage: the axis letters into g_CommandValues, a value that is no number (an
// expression's NaN) refused as illegal; true in the execute stage.
bool AxisValuesDue(char* text) {
    RequestExecuteStage();
    if (text == nullptr) return true;
    if (!ParseAxisArguments(text, "", kAxes)) return false;
    for (int axis = 0; axis < kAxes; ++axis) {
        if (std::isnan(g_CommandValues[axis])) g_LineError = kErrorIllegalValue;
    }
    return false;
}

void RestoreFeed() {
    for (int axis = 0; axis < kAxes; ++axis) {
        if (g_AxisFeedAccelSet[axis] > 0.0f) g_AxisFeedAccel[axis] = g_AxisFeedAccelSet[axis];
    }
}

void RestoreRapid() {
    for (int axis = 0; axis < kAxes; ++axis) {
        if (g_AxisRapidAccelSet[axis] > 0.0f) {
            g_AxisRapidAccel[axis] = g_AxisRapidAccelSet[axis];
        } else if (g_AxisFeedAccelSet[axis] > 0.0f) {
            g_AxisRapidAccel[axis] = g_AxisFeedAccelSet[axis];
        }
    }
}

void SetAccelerations(char* text, int which) {
    if (!AxisValuesDue(text)) return;
    if (AnyAxisValue()) {
        for (int axis = 0; axis < kAxes; ++axis) {
            if (!Given(g_CommandValues[axis])) continue;
            if ((which & kFeed) != 0) g_AxisFeedAccel[axis] = g_CommandValues[axis];
            if ((which & kRapid) != 0) g_AxisRapidAccel[axis] = g_CommandValues[axis];
        }
    } else {
        if ((which & kFeed) != 0) RestoreFeed();
        if ((which & kRapid) != 0) RestoreRapid();
    }
    ComputeAxisStepRates(which == kRapid ? g_AxisRapidAccel : g_AxisFeedAccel);
}

}  // namespace

void CmdL2(char* text) {
    if (!ParseOrExecute(text, "AD")) return;
    const float on = g_CommandValues[0];
    const float direction = g_CommandValues[1];
    if (Given(on)) g_RotaryWrap.on = on != 0.0f ? 1 : 0;
    if (Given(direction)) g_RotaryWrap.direction = direction >= 1.0f ? 1 : 0;
}

void CmdL5(char* text) {
    if (!AxisValuesDue(text)) return;
    for (int axis = 0; axis < kAxes; ++axis) {
        const float velocity = g_CommandValues[axis];
        if (!Given(velocity)) continue;
        const float rate = velocity / 60.0f * g_StepsPerUnit[axis];
        g_AxisJumpSpeed[axis] = static_cast<int>(std::min(std::max(rate, kMinStartRate), kMaxStartRate));
    }
}

void CmdL6(char* text) { SetAccelerations(text, kBoth); }
void CmdL6_1(char* text) { SetAccelerations(text, kRapid); }
void CmdL6_2(char* text) { SetAccelerations(text, kFeed); }

void CmdL7(char* text) {
    if (text != nullptr) {
        ParseOrExecute(text, "P");
        const float percent = g_CommandValues[0];
        // 0 or less would stop every axis's acceleration for good.
        if (g_LineError == 0 && Given(percent) && (percent > 100.0f || !(percent > 0.0f))) {
            g_LineError = kErrorIllegalValue;
        }
        return;
    }
    const float percent = g_CommandValues[0];
    if (Given(percent)) {
        for (int axis = 0; axis < kAxes; ++axis) {
            g_AxisFeedAccel[axis] *= percent / 100.0f;
            g_AxisRapidAccel[axis] *= percent / 100.0f;
        }
    } else {
        RestoreFeed();
        RestoreRapid();
    }
    ComputeAxisStepRates(g_AxisFeedAccel);
}

void CmdL8(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (!ParseAxisArguments(text, "", kAxes)) return;
        for (int axis = 0; axis < kAxes; ++axis) {
            if (std::isnan(g_CommandValues[axis])) g_LineError = kErrorIllegalValue;
            // A letter standing alone asks for the configured backlash.
            if (g_ArgumentSlots[axis] != nullptr && g_ArgumentSlots[axis][0] == '\0') g_CommandValues[axis] = -1.0f;
        }
        return;
    }
    g_BacklashEnabled = 1;
    if (g_SharedMemory == nullptr) return;
    const bool any = AnyAxisValue();
    for (int axis = 0; axis < kAxes; ++axis) {
        const float value = g_CommandValues[axis];
        const int configured = Load(g_SharedMemory, shm::BacklashConfigured, axis);
        if (!any || value == -1.0f) {
            Store(g_SharedMemory, shm::BacklashSteps, axis, configured);
        } else if (Given(value)) {
            const double steps = std::fabs(static_cast<double>(value) * g_StepsPerUnit[axis]);
            Store(g_SharedMemory, shm::BacklashSteps, axis, static_cast<int32_t>(std::min(steps + 0.5, 2147483647.0)));
        }
    }
}

void CmdL9(char* text) {
    RequestExecuteStage();
    if (text == nullptr) g_BacklashEnabled = 0;
}
