// The rapid and feed moves G0, G0.1 and G1.
#include "commands/motion_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/settings_workmodes.h"
#include "data/settings/stored_positions.h"
#include "commands/axis_arguments.h"
#include "commands/cut_end_moves.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/motion_mode.h"
#include "commands/motion_steps.h"
#include "commands/saw_move.h"
#include "commands/tilt_head_moves.h"
#include "interp/state.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "data/state/job_mode.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_writers.h"
#include "motion/bevel_head.h"
#include "motion/feed_rate.h"
#include "motion/knife_move.h"
#include "motion/knife_swivel.h"
#include "motion/look_ahead.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/programmed_feed.h"
#include "motion/record_writers.h"
#include "motion/segment_positions.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "motion/tilt_head.h"

namespace {

using interp::kUnsetValue;

constexpr int kAxes = interp::kAxisArgumentSlots;
// The command record that sets the card's step counter of an axis.
constexpr int kCommandSetAxisCounter = 1;

// Each commanded axis slot of the parse stage becomes a target.
void TargetCommandedAxes() {
    ClearAxisTargets();
    for (int slot = 0; slot < kAxes; ++slot) {
        if (Given(g_CommandValues[slot])) SetAxisTarget(slot, g_CommandValues[slot]);
    }
}


constexpr float kFullTurn = 360.0f;

bool MovesIncrementally() {
    return g_DistanceModeOnce == app::kDistanceIncremental ||
           (g_DistanceMode == app::kDistanceIncremental && g_DistanceModeOnce != app::kDistanceAbsolute);
}

// While the rotary wrap is on, each commanded rotary axis turns only the wrap's way: a
// target behind it gets a full turn added (forward) or taken off (backward). `wrapped`
// gets +1 or -1 for the axes that were given a turn, 0 for the others. An incremental
// target is a turn of its own, so its sign alone says whether it goes the wrong way.
void WrapRotaryTargets(int (&wrapped)[kAxes]) {
    std::fill(std::begin(wrapped), std::end(wrapped), 0);
    if (g_RotaryWrap.on == 0) return;
    const bool forward = g_RotaryWrap.direction > 0;
    const bool incremental = MovesIncrementally();
    for (int slot = 0; slot < kAxes; ++slot) {
        float& target = g_MoveTarget[slot];
        if (g_AxisKinds[slot] != app::kAxisKindRotary || !Given(target)) continue;
        const float from =
            incremental ? 0.0f : g_AxisPosition[slot] - g_WorkOffset[slot] - g_LocalOffset[slot];
        if (forward && target < from) {
            target += kFullTurn;
            wrapped[slot] = 1;
        } else if (!forward && target > from) {
            target -= kFullTurn;
            wrapped[slot] = -1;
        }
    }
}

// After a wrapped move the axis's position comes back into 0-360, and the card's
// counter of the axis is set to match.
void BringWrappedAxesIntoTurn(const int (&wrapped)[kAxes]) {
    for (int slot = 0; slot < kAxes; ++slot) {
        if (wrapped[slot] == 0) continue;
        float position = std::fmod(g_AxisPosition[slot], kFullTurn);
        if (position < 0.0f) position += kFullTurn;
        if (position >= kFullTurn) position = 0.0f;
        g_AxisPosition[slot] = g_AxisSegmentEnd[slot] = position;
        g_UnrotatedPosition[slot] = g_UnrotatedTarget[slot] = position;
        const auto steps = static_cast<int>(position * g_StepsPerUnit[slot]);
        g_SegmentEndSteps[slot] = g_SegmentStartSteps[slot] = steps;
        QueueCommandRecord(kCommandSetAxisCounter, slot, steps, 0, 0, 0, DisplayWritePosition());
    }
}

bool OrdinaryLevel() {
    return g_JobLevel < 0 || g_JobLevel >= motion::kJobLevelCount || g_LevelKind[g_JobLevel] == motion::kLevelUserFile;
}

void FeedMove() {
    const int index = PositionIndex();
    if (index == interp::kBadPosition) return;
    RestoreStoredRates(motion::kFeedNormal);
    g_MoveKind = interp::kCodeG1;
    if (index == interp::kNoPosition) {
        if (Given(g_CommandValues[interp::kSlotL])) ApplyLaserPower(g_CommandValues[interp::kSlotL]);
        TargetCommandedAxes();
        ApplyLineFeed(motion::kFeedNormal);
        int wrapped[kAxes];
        WrapRotaryTargets(wrapped);
        ExecuteMove(1, 1, 1);
        if (g_LineError == 0) BringWrappedAxesIntoTurn(wrapped);
    } else if (IsHomeIndex(index)) {
        MoveToHome(index);
    } else {
        MoveToStoredPosition(index, motion::kFeedNormal);
    }
}

// The swivel mode's cut of a line of a user's file that leaves the knife axis to it; the
// manoeuvre's own lines, and a line turning the knife itself, are ordinary moves.
bool SwivelManoeuvreDue() {
    const int knife = g_KnifeSettings.n;
    const bool knifeWord = knife >= 0 && knife < kAxes && Given(g_CommandValues[knife]);
    return g_KnifeSwivelMode == 1 && g_LevelKind[g_JobLevel] == motion::kLevelUserFile && !knifeWord;
}

void KnifeFeedMove() {
    RestoreStoredRates(motion::kFeedNormal);
    g_MoveKind = interp::kCodeG1;
    ApplyLineFeed(motion::kFeedNormal);
    KnifeMove();
}

}  // namespace

void ApplyLaserPower(float percent) {
    percent = std::clamp(percent, 1.0f, 100.0f);
    const float clock = static_cast<float>(Load(g_SharedMemory, shm::TickClock)) * static_cast<float>(g_LaserClockFactor);
    g_PendingLaserId = static_cast<int>(percent / 100.0f * g_LaserFeedFraction * clock);
    WriteDisplayLaserPower(percent);
}

void CmdG0(char* text) {
    if (TiltHeadSelected()) {
        TiltHeadMove(1, text);
        return;
    }
    const int index = RapidStage(text, false);
    if (index == interp::kBadPosition) return;
    RestoreStoredRates(motion::kFeedRapid);
    g_MoveKind = interp::kCodeG0;
    if (index == interp::kNoPosition) {
        TargetCommandedAxes();
        // A feed word on a rapid line sets the rapid rate of the commanded axes.
        ApplyLineFeed(motion::kFeedRapid);
        if (g_KnifeActive != 0 && g_JogInProgress == 0) KnifeAngleToTarget();
        ExecuteMove(1, 1, 1);
    } else if (IsHomeIndex(index)) {
        MoveToHome(index);
    } else {
        MoveToStoredPosition(index, motion::kFeedRapid);
    }
}

void CmdG0_1(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseAxisArguments(text, "PHT", kAxes + 3);
        return;
    }
    float heldAt[kAxes];
    std::copy(g_AxisPosition, g_AxisPosition + kAxes, heldAt);
    g_MoveKind = interp::kCodeG0;
    // The lift and the return are machine positions, so they are absolute in G91 too.
    const auto rapid = [](int mapping) {
        ApplyLineFeed(motion::kFeedRapid);
        RestoreStoredRates(motion::kFeedRapid);
        ForceAbsoluteOnce();
        ExecuteMove(mapping, mapping, mapping);
    };
    ClearAxisTargets();
    for (int slot = 0; slot < kAxes; ++slot) {
        if (IsVerticalAxis(slot)) SetAxisTarget(slot, 0.0f);
    }
    rapid(0);
    if (g_LineError != 0) return;
    TargetCommandedAxes();
    rapid(1);
    if (g_LineError != 0) return;
    ClearAxisTargets();
    for (int slot = 0; slot < kAxes; ++slot) {
        if (IsVerticalAxis(slot)) SetAxisTarget(slot, heldAt[slot]);
    }
    rapid(0);
}

void CmdG1(char* text) {
    if (TiltHeadSelected()) {
        TiltHeadMove(0, text);
        return;
    }
    RequestExecuteStage();
    if (text != nullptr) {
        if (!ParseAxisArguments(text, "PHTL", kAxes + 4)) return;
        if (KnifeEngaged() && g_KnifeSettings.configured == 0) {
            g_LineError = interp::kErrorKnifeNotEnabled;
        } else if (g_SawOn != 0 && g_SawMode == 0) {
            g_LineError = interp::kErrorSawNotEnabled;
        } else if (g_InverseTimeMode != 0 && std::strchr(text, 'F') == nullptr) {
            g_LineError = interp::kErrorInverseTimeNeedsF;
        }
        return;
    }
    if (g_LookAheadEnabled != 0 && g_LookAheadCount > 0) DetectCurveRuns();
    if (g_KnifeActive != 0) {
        KnifeFeedMove();
        return;
    }
    if (SwivelManoeuvreDue()) {
        RestoreStoredRates(motion::kFeedNormal);
        ApplyLineFeed(motion::kFeedNormal);
        WriteKnifeSwivelMoves();
        return;
    }
    if (g_SawOn != 0) {
        RestoreStoredRates(motion::kFeedNormal);
        RetractShiftMove();
        return;
    }
    if (g_BevelHeadState.state != motion::kBevelUpright && OrdinaryLevel()) {
        BevelHeadLinearMove();
        return;
    }
    if (EarlyOffDue()) {
        LinearMoveWithEarlyOff();
    } else if (EndSlowdownDue()) {
        LinearMoveWithEndSlowdown();
    } else {
        FeedMove();
    }
}
