// Position rows: throttle, change test and value of each row.
#include "ui/core/panels/position_rows.h"

#include <cstring>

#include "ui/core/panels/position_format.h"

namespace uicore {
namespace {

// Keeps the position texts current with little repeated work: TakeRefreshSlot limits how often a
// refresh runs, and Refresh rewrites just the rows whose inputs differ from those kept in m_Shown.
// The texts themselves live in the shared g_ShownPositionText, which Text reads back.
constexpr std::int64_t kRefreshPeriodMs = 100;

}  // namespace

bool PositionRows::TakeRefreshSlot(std::int64_t nowMs) {
    // After a refresh at 1950 ms, 1990 is refused but 2000 is granted, because a new second has
    // begun.
    if (m_Refreshed && nowMs / 1000 == m_LastMs / 1000 && nowMs - m_LastMs < kRefreshPeriodMs) {
        return false;
    }
    m_Refreshed = true;
    m_LastMs = nowMs;
    return true;
}

unsigned PositionRows::Refresh(const PositionRowInputs& in) {
    unsigned changed = 0;
    for (int axis = 0; axis < in.axisCount && axis < kPanelAxes; ++axis) {
        Shown& shown = m_Shown[axis];
        const int localOn = in.localOn[axis] ? 1 : 0;
        const int workOn = in.workOn[axis] ? 1 : 0;
        // While busy the given position is ignored and the steps decide. Once idle, it is compared
        // with the position derived from steps, so a difference rewrites the row.
        if ((in.busy || in.axisPosition[axis] == shown.position) && in.steps[axis] == shown.steps &&
            in.localOffset[axis] == shown.localOffset && in.workOffset[axis] == shown.workOffset &&
            localOn == shown.localOn && workOn == shown.workOn && in.unit == shown.unit) {
            continue;
        }
        float value = in.axisPosition[axis];
        if (in.busy) {
            value = in.stepsPerUnit[axis] != 0.0f
                        ? static_cast<float>(in.steps[axis]) / in.stepsPerUnit[axis]
                        : 0.0f;
        }
        // Kept before the offsets come off, because the test above compares positions without
        // offsets. 2000 steps at 400 per unit store 5.0; an active local offset of 1.5 then shows
        // 3.5.
        shown.position = value;
        if (in.localOffset[axis] != 0.0f && localOn != 0) value -= in.localOffset[axis];
        if (in.workOffset[axis] != 0.0f && workOn != 0) value -= in.workOffset[axis];
        const std::string text = FormatPosition(value, in.decimals);
        std::strncpy(g_ShownPositionText[axis], text.c_str(), kShownPositionChars - 1);
        // strncpy adds no terminator when it cuts a text at 19 characters.
        g_ShownPositionText[axis][kShownPositionChars - 1] = '\0';
        shown.steps = in.steps[axis];
        shown.localOffset = in.localOffset[axis];
        shown.workOffset = in.workOffset[axis];
        shown.localOn = localOn;
        shown.workOn = workOn;
        shown.unit = in.unit;
        changed |= 1u << axis;
    }
    return changed;
}

void PositionRows::Force() {
    // Steps are compared both busy and idle, so spoiling this one field is enough.
    for (Shown& shown : m_Shown) shown.steps = 100'000'000;
}

std::string PositionRows::Text(int axis) const {
    if (axis < 0 || axis >= kPanelAxes) return {};
    return g_ShownPositionText[axis];
}

}  // namespace uicore
