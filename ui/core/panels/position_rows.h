// The position rows of the panel: when a refresh may run (at most every 100 ms), which
// rows changed since they were last shown, and their texts. While the machine moves the
// value comes from the engine's step counters, not the planner, which runs ahead.
#pragma once

#include <cstdint>
#include <string>

#include "ui/core/panels/position_state.h"

namespace uicore {

struct PositionRowInputs {
    int axisCount = 0;
    bool busy = false;
    std::int32_t steps[kPanelAxes] = {};       // the engine's step counters
    float axisPosition[kPanelAxes] = {};       // g_AxisPosition, used while idle
    float stepsPerUnit[kPanelAxes] = {};
    float localOffset[kPanelAxes] = {};        // the replay's shown offsets
    float workOffset[kPanelAxes] = {};
    bool localOn[kPanelAxes] = {};             // the offset toggles
    bool workOn[kPanelAxes] = {};
    int unit = 0;
    int decimals = 3;
};

class PositionRows {
public:
    // A refresh may run at nowMs unless one ran less than 100 ms before within the same
    // second; a refresh that may run is noted.
    bool TakeRefreshSlot(std::int64_t nowMs);
    // Rewrites the rows whose shown inputs changed; returns one bit per rewritten row.
    // The texts go to g_ShownPositionText.
    unsigned Refresh(const PositionRowInputs& in);
    // Every row is rewritten at the next refresh.
    void Force();
    std::string Text(int axis) const;

private:
    struct Shown {
        std::int32_t steps = 100'000'000;
        float position = 1e8f;
        float localOffset = 1e8f;
        float workOffset = 1e8f;
        int localOn = -1;
        int workOn = -1;
        int unit = -1;
    };
    Shown m_Shown[kPanelAxes];
    bool m_Refreshed = false;
    std::int64_t m_LastMs = 0;
};

}  // namespace uicore
