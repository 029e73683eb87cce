// The early torch-off and the end slowdown of the G1 feed move.
//
// Each splits the move in two at a distance before its end, measured along X and Y: the
// first part as programmed, then the torch switched off, or the slower rates, for the
// rest.
#include "commands/cut_end_moves.h"

#include <algorithm>
#include <cmath>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/end_slowdown.h"
#include "data/state/job_levels.h"
#include "data/state/machine_busy.h"
#include "data/state/next_line_peek.h"
#include "interp/command_values.h"
#include "commands/motion_steps.h"
#include "interp/motion_codes.h"
#include "interp/state.h"
#include "motion/display/display_writers.h"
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
constexpr int kFeedSlot = 1;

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

int AxisSlots() { return std::clamp(GetAxisCount(), 0, app::kMaxAxes); }

// The current feed of an axis in units per minute; 0 without a rate.
float CurrentFeed(int slot) {
    if (g_StepsPerUnit[slot] == 0.0f) return 0.0f;
    return static_cast<float>(g_AxisFeedRate[slot]) / g_StepsPerUnit[slot] * 60.0f;
}

// The slower of the X and Y feeds that are set; 0 when neither is.
float SlowerPlaneFeed() {
    const float x = CurrentFeed(kX);
    const float y = CurrentFeed(kY);
    if (x <= 0.0f) return std::max(y, 0.0f);
    if (y <= 0.0f) return x;
    return std::min(x, y);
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

bool EndSlowdownDue() {
    return g_EndSlowOn != 0 && g_LevelKind[g_JobLevel] == motion::kLevelUserFile;
}

void LinearMoveWithEndSlowdown() {
    g_MoveKind = interp::kCodeG1;
    const int slots = AxisSlots();
    // A machine of one axis has no Y: its travel reads 0.
    float ends[app::kMaxAxes] = {};
    float travels[app::kMaxAxes] = {};
    for (int slot = 0; slot < slots; ++slot) {
        const AxisTravel axis = TravelOf(slot);
        ends[slot] = axis.end;
        travels[slot] = axis.travel;
    }
    TakeLineFeed();
    if (travels[kX] == 0.0f && travels[kY] == 0.0f) {
        MoveTo(ends, slots);
        return;
    }
    const float share = g_EndSlowDistance / std::hypot(travels[kX], travels[kY]);
    if (share < 1.0f) {
        float firstEnds[app::kMaxAxes];
        for (int slot = 0; slot < slots; ++slot) firstEnds[slot] = ends[slot] - travels[slot] * share;
        MoveTo(firstEnds, slots);
        if (g_LineError != 0) return;
        RestoreStoredRates(motion::kFeedNormal);
    }
    // Without any X or Y rate there is nothing to take a percentage of: the rates stay.
    const float slowFeed = SlowerPlaneFeed() * g_EndSlowPercent / 100.0f;
    if (slowFeed > 0.0f) {
        for (const int slot : {kX, kY}) {
            g_AxisFeedRate[slot] = static_cast<int32_t>(slowFeed / 60.0f * g_StepsPerUnit[slot]);
            WriteDisplayAxisSpeed(slot, kFeedSlot, slowFeed, false);
        }
    }
    MoveTo(ends, slots);
    RestoreStoredRates(motion::kFeedNormal);
    ClearAxisTargets();
}
