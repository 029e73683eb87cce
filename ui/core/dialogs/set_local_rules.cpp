// The set-local arithmetic and its effect on the local offsets.
#include "ui/core/dialogs/set_local_rules.h"

#include <algorithm>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_runtime.h"
#include "data/state/machine_busy.h"
#include "motion/display/display_writers.h"
#include "platform/c_numbers.h"

namespace uicore {
namespace {
// Converts between shown positions and local offsets, and applies a finished answer to the
// machine. SetLocalRowAnswer yields one slot of the answer; ApplySetLocalAnswer writes the
// offsets, refreshes the display and returns the clearance move for its caller to run.
constexpr float kUnset = 1e8f;
}  // namespace

float LocalPosition(float machine, float localOffset, float workOffset) { return machine - localOffset - workOffset; }

float SetLocalRowAnswer(std::string_view typed, bool heightBox, float localOffset, float shown) {
    if (typed.empty()) return kUnset;
    const float value = platform::ReadCFloat(std::string(typed).c_str());
    // With offset 5 and shown 20, typing 0 gives 5 - (0 - 20) = 25, and the axis then reads 20
    // less than before, which is 0.
    return heightBox ? value : localOffset - (value - shown);
}

std::optional<std::string> ApplySetLocalAnswer(const SetLocalAnswer& answer) {
    const int axes = std::clamp(GetAxisCount(), 0, app::kMaxAxes);
    // Stops before slot 8, which holds the clearance and not an axis offset.
    for (int axis = 0; axis < axes && axis < kSetLocalClearance; ++axis) {
        g_LocalOffset[axis] = answer[axis] == kUnset ? 0.0f : answer[axis];
    }
    WriteDisplayAll();
    const float clearance = answer[kSetLocalClearance];
    if (clearance == kUnset) return std::nullopt;
    std::string line = "G0";
    bool any = false;
    for (int axis = 0; axis < axes; ++axis) {
        if (g_AxisKinds[axis] != app::kAxisKindVertical) continue;
        char item[48];
        platform::FormatC(item, sizeof item, "%c%.4f", g_AxisLetters[axis], clearance);
        // All vertical axes share one line without blanks, such as "G0Z5.0000".
        line += item;
        any = true;
    }
    if (!any) return std::nullopt;
    return line;
}

}  // namespace uicore
