// The moves in machine coordinates and counts (G53, G1.9) and the dwell or input wait.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/stored_positions.h"
#include "commands/axis_arguments.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/motion_commands.h"
#include "commands/motion_mode.h"
#include "commands/motion_steps.h"
#include "interp/state.h"
#include "motion/display/display_queue.h"
#include "motion/feed_rate.h"
#include "data/state/job_levels.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/planner_mode.h"
#include "motion/programmed_feed.h"
#include "motion/record_writers.h"
#include "motion/segment_positions.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

using interp::kUnsetValue;

constexpr int kAxes = interp::kAxisArgumentSlots;

// The position in units at which the axis counter reads `steps`: the nearest value whose
// truncated step count matches, found in small steps from steps / perUnit.
float UnitsForSteps(float steps, float perUnit) {
    // The first quotient can truncate to a neighbouring count, so it is tested against the
    // truncated product and nudged. With 1000 steps at 200 per unit it is 5.0, the product gives
    // 1000 and neither loop runs.
    float units = steps / perUnit;
    // Above 2048 neighbouring floats lie about 0.00024 apart, so adding 0.0001 would round away
    // and the loops would stand still.
    const float delta = std::fabs(units) >= 1000.0f ? 0.001f : 0.0001f;
    const auto count = [&] { return std::trunc(units * perUnit); };
    // The cap of 20 ends the search when no float in reach truncates to the wanted count.
    for (int i = 0; i < 20 && steps < count(); ++i) units -= delta;
    for (int i = 0; i < 20 && steps > count(); ++i) units += delta;
    return units;
}

// One rapid of G53, in machine coordinates.
void MachineRapid(const float* ends, AxisPick pick, bool lineFeed) {
    g_MoveKind = interp::kMoveKindMachine;
    MoveAxes(ends, pick, lineFeed ? motion::kFeedRapid : -1, 0, 0);
}

void MoveInMachineCoordinates(int index) {
    float ends[kAxes];
    const bool axisWords = AnyAxisValue();
    for (int slot = 0; slot < kAxes; ++slot) {
        const float word = g_CommandValues[slot];
        if (index == interp::kNoPosition) {
            // Without a position or axis words, the vertical axes go to machine zero and the
            // others stay put.
            ends[slot] = axisWords ? word : (IsVerticalAxis(slot) ? 0.0f : kUnsetValue);
        } else {
            const float stored = StoredAxisValue(index, slot);
            // Axis words are offsets from the record; an axis it does not store stays put.
            ends[slot] = !axisWords ? stored : (Given(stored) && Given(word) ? stored + word : kUnsetValue);
        }
    }
    // The test for no position comes first because the record is read through the index.
    if (index == interp::kNoPosition || axisWords || g_PositionRecords[index].lift == 0) {
        MachineRapid(ends, AllAxes, true);
        return;
    }
    // A record with lift takes three rapids: vertical axes to machine zero, level axes across,
    // then vertical axes to their stored values. Another order would cross at the old height.
    float lift[kAxes];
    for (int slot = 0; slot < kAxes; ++slot) lift[slot] = IsVerticalAxis(slot) ? 0.0f : kUnsetValue;
    MachineRapid(lift, AllAxes, false);
    MachineRapid(ends, LevelAxes, true);
    MachineRapid(ends, IsVerticalAxis, true);
}

}  // namespace

// The parse stage leaves absolute counts in g_CommandValues; the execute stage, called with null,
// turns them into units.
void CmdG1_9(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (!ParseAxisArguments(text, "", kAxes)) return;
        const bool incremental = g_DistanceMode != app::kDistanceAbsolute || g_DistanceModeOnce == app::kDistanceIncremental;
        for (int slot = 0; slot < kAxes && incremental; ++slot) {
            // A word of 500 with the last segment ending at 2000 becomes 2500; an unset axis stays
            // unset.
            if (Given(g_CommandValues[slot])) g_CommandValues[slot] += static_cast<float>(g_SegmentEndSteps[slot]);
        }
        return;
    }
    // Increments were already resolved while parsing, so the targets must not be taken as
    // distances again.
    ForceAbsoluteOnce();
    g_JunctionMode = 0;
    const std::uint8_t backlash = g_BacklashEnabled;
    g_BacklashEnabled = 0;
    for (int slot = 0; slot < kAxes; ++slot) {
        g_BacklashOverride[slot] = 0;
        Store(g_SharedMemory, shm::BacklashSteps, slot, 0);
    }
    RestoreStoredRates(motion::kFeedNormal);
    ClearAxisTargets();
    for (int slot = 0; slot < kAxes; ++slot) {
        const float steps = g_CommandValues[slot];
        // A zero scale would divide by zero in UnitsForSteps.
        if (!Given(steps) || g_StepsPerUnit[slot] == 0.0f) continue;
        SetAxisTarget(slot, UnitsForSteps(steps, g_StepsPerUnit[slot]));
    }
    // Set after the stored rates are restored, so the line's own feed is applied last.
    if (g_ProgrammedFeed > 0.0f) SetFeedRate(g_FeedAxisMask, g_ProgrammedFeed, motion::kFeedNormal);
    g_MoveKind = interp::kCodeG1;
    ExecuteMove(0, 0, 0);
    // An early return added after the flag is cleared would leave backlash compensation off for
    // later moves.
    g_BacklashEnabled = backlash;
}

void CmdG53(char* text) {
    // A machine-coordinate move heads for fixed machine places away from the cut: the blade
    // comes up for it even during a screen jog.
    const int index = RapidStage(text, true);
    if (index == interp::kBadPosition) return;
    if (index != interp::kNoPosition && IsHomeIndex(index)) return;
    RestoreStoredRates(motion::kFeedRapid);
    MoveInMachineCoordinates(index);
}

void QueueDwellOrWait() {
    const float seconds = g_MoveTarget[motion::kTargetDwell];
    const bool wait = !Given(seconds);
    if (wait) {
        // Text before the bracket is dropped from g_LineBuffer itself; ExecuteLine parses its own
        // copy in g_WorkLine. The ranges overlap, hence memmove.
        const char* bracket = std::strchr(g_LineBuffer, '[');
        if (bracket != nullptr) std::memmove(g_LineBuffer, bracket, std::strlen(bracket) + 1);
    }
    // A dwell of 0.004 s gives 0.8, truncates to 0 and queues nothing; a wait is queued
    // regardless.
    if (wait || std::trunc(seconds * 200.0f) > 0.0f) QueueDwell(DisplayWritePosition(), 0, 1);
}
