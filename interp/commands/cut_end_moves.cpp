// The early torch-off of the G1 feed move.
//
// It splits the move in two at a distance before its end, measured along X and Y: the
// first part as programmed, then the torch switched off for the rest.
#include "interp/commands/cut_end_moves.h"

#include <algorithm>
#include <cmath>

#include "app/settings/settings.h"
#include "app/settings/settings_devices.h"
#include "app/settings/settings_runtime.h"
#include "app/state/axis_positions.h"
#include "app/state/job_levels.h"
#include "app/state/machine_busy.h"
#include "app/state/next_line_peek.h"
#include "interp/command_values.h"
#include "interp/commands/motion_steps.h"
#include "interp/motion_codes.h"
#include "interp/state.h"
#include "motion/feed_rate.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/output_switch.h"
#include "motion/programmed_feed.h"
#include "motion/state.h"

namespace {

constexpr int kX = 0;
constexpr int kY = 1;
// SetOutput's code for an output off without the settle dwells.
constexpr int kOutputOffNoSettle = 2014;

bool Incremental() {
    return g_DistanceModeOnce == app::kDistanceIncremental ||
           (g_DistanceMode == app::kDistanceIncremental && g_DistanceModeOnce != app::kDistanceAbsolute);
}

float ProgramCoordinate(int slot) { return g_AxisPosition[slot] - g_WorkOffset[slot] - g_LocalOffset[slot]; }

// Where an axis slot ends in absolute program coordinates, and how far it travels.
struct AxisTravel {
    float end;
    float travel;
};

AxisTravel TravelOf(int slot) {
    const float value = g_CommandValues[slot];
    const float from = ProgramCoordinate(slot);
    if (Incremental()) {
        const float step = Given(value) ? value : 0.0f;
        return {from + step, step};
    }
    const float end = Given(value) ? value : from;
    return {end, end - from};
}

// The line's own feed, when it has one, for the axes it commands; the stored feed rates
// of the feed mode otherwise.
void TakeLineFeed() {
    RestoreStoredRates(motion::kFeedNormal);
    if (g_ProgrammedFeed > 0.0f) SetFeedRate(g_FeedAxisMask, g_ProgrammedFeed, motion::kFeedNormal);
}

void MoveTo(const float* ends, int slots) {
    ClearAxisTargets();
    for (int slot = 0; slot < slots; ++slot) SetAxisTarget(slot, ends[slot]);
    ForceAbsoluteOnce();
    ExecuteMove(1, 1, 1);
}

}  // namespace

bool EarlyOffDue() { return g_ActiveThcConfig.EarlyOffArmed != 0 && g_NextLineIsMotion == 0; }

void LinearMoveWithEarlyOff() {
    g_MoveKind = interp::kCodeG1;
    const AxisTravel x = TravelOf(kX);
    const AxisTravel y = TravelOf(kY);
    if (x.travel == 0.0f && y.travel == 0.0f) return;
    TakeLineFeed();
    const float length = std::hypot(x.travel, y.travel);
    const float share = g_ActiveThcConfig.EarlyOffLength / length;
    if (share < 1.0f) {
        const float ends[] = {x.end - x.travel * share, y.end - y.travel * share};
        MoveTo(ends, 2);
        if (g_LineError != 0) return;
        RestoreStoredRates(motion::kFeedNormal);
    }
    ClearAxisTargets();
    SwitchOutput(g_ActiveThcConfig.TorchOutput, kOutputOffNoSettle);
    FlushSwitchedOutputs();
    g_ActiveThcConfig.EarlyOffArmed = 0;
    const float ends[] = {x.end, y.end};
    MoveTo(ends, 2);
    ClearAxisTargets();
}
