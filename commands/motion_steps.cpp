// Targets, axis marks, the line's feed and the moves to stored records that the motion
// commands share.
#include "commands/motion_steps.h"

#include <algorithm>
#include <cmath>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/stored_positions.h"
#include "data/state/job_mode.h"
#include "commands/axis_arguments.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/state.h"
#include "motion/display/display_writers.h"
#include "motion/feed_rate.h"
#include "motion/knife_move.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/programmed_feed.h"

namespace {

// Commanded axes are marked '1', so this blank mask names none of them.
constexpr char kNoAxes[motion::kFeedMaskLength + 1] = "        ";

// Truncated toward zero; values too large for an int read as out of range.
long WordNumber(float value) {
    // The bound is tested before the cast because converting a float outside the range of long is
    // undefined. In range, 2.9 gives 2 and -0.5 gives 0.
    return std::fabs(value) < 1e9f ? static_cast<long>(value) : -1;
}

}  // namespace

// Callers chain several calls without checking between them: once one move sets g_LineError, the
// later ones return here.
void MoveAxes(const float* ends, AxisPick pick, int feedMode, int mapping, int offsets) {
    if (g_LineError != 0) return;
    ClearAxisTargets();
    bool any = false;
    for (int slot = 0; slot < app::kMaxAxes; ++slot) {
        if (pick(slot) && Given(ends[slot])) {
            SetAxisTarget(slot, ends[slot]);
            any = true;
        }
    }
    if (!any) return;
    // The targets and marks must already be set, since ApplyLineFeed reads both. A negative
    // feedMode leaves the current rates alone.
    if (feedMode >= 0) ApplyLineFeed(feedMode);
    // The ends are absolute positions, so under G91 they would otherwise be taken as distances.
    ForceAbsoluteOnce();
    ExecuteMove(mapping, offsets, offsets);
}

bool AllAxes(int) { return true; }

bool LevelAxes(int slot) { return !IsVerticalAxis(slot); }

namespace {

// The vertical axes rise to machine 0 before the record is approached.
void LiftVerticalAxes() {
    float ends[app::kMaxAxes];
    std::fill(std::begin(ends), std::end(ends), interp::kUnsetValue);
    for (int slot = 0; slot < app::kMaxAxes; ++slot) {
        if (IsVerticalAxis(slot)) ends[slot] = 0.0f;
    }
    // Offsets are passed as 0 so that the 0.0 target means machine zero, not the program's zero.
    MoveAxes(ends, IsVerticalAxis, -1, 1, 0);
}

}  // namespace

bool RefuseUnbuilt(bool needed) {
    if (needed) g_LineError = interp::kErrorNotImplemented;
    return needed;
}

bool KnifeEngaged() { return g_KnifeActive != 0 || g_KnifeSwivelMode != 0; }

int RapidStage(char* text, bool liftWhileJogging) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseAxisArguments(text, "PHT", interp::kAxisArgumentSlots + 3);
        // No error is meant here: the value makes the caller return without moving until the
        // execute stage.
        return interp::kBadPosition;
    }
    const int index = PositionIndex();
    if (index == interp::kBadPosition) return interp::kBadPosition;
    // The knife rises before the caller sets any target. A refused raise gives kBadPosition, so
    // the rapid does not start.
    if (g_KnifeActive != 0 && (g_JogInProgress == 0 || liftWhileJogging)) {
        KnifeRaise();
        if (g_LineError != 0) return interp::kBadPosition;
    }
    return index;
}

// Only the targets are reset; the marks in g_FeedAxisMask stay as they are.
void ClearAxisTargets() { std::fill(g_MoveTarget, g_MoveTarget + app::kMaxAxes, interp::kUnsetValue); }

void ForceAbsoluteOnce() { g_DistanceModeOnce = app::kDistanceAbsolute; }

void RestoreStoredRates(int feedMode) { SetFeedRate(kNoAxes, -1.0f, feedMode); }

void ApplyLineFeed(int feedMode) {
    // Without a positive F value the rates in force are kept.
    if (g_ProgrammedFeed <= 0.0f) return;
    if (feedMode == motion::kFeedNormal && g_InverseTimeMode != 0) {
        // Inverse time depends on the move itself, so the targets are passed along; a rapid takes
        // the plain rate even under G93.
        SetInverseTimeFeed(g_FeedAxisMask, g_ProgrammedFeed, g_MoveTarget);
    } else {
        SetFeedRate(g_FeedAxisMask, g_ProgrammedFeed, feedMode);
    }
}

void SetAxisTarget(int slot, float value) {
    g_MoveTarget[slot] = value;
    g_FeedAxisMask[slot] = '1';
}

bool IsVerticalAxis(int slot) { return g_AxisKinds[slot] == app::kAxisKindVertical; }

float StoredAxisValue(int index, int slot) {
    // A record holds fewer axes than there may be slots, so this test keeps the read inside its
    // array.
    if (slot >= app::kPositionAxisCount) return interp::kUnsetValue;
    return g_PositionRecords[index].axis[slot];
}

// Positions, homes and tools share one array in that order. With 10 positions and 3 homes, P4
// gives 4, H2 gives 12 and T1 gives 14. P wins over H, and H over T.
int PositionIndex() {
    const float p = g_CommandValues[interp::kSlotP];
    const float h = g_CommandValues[interp::kSlotH];
    const float t = g_CommandValues[interp::kSlotT];
    long index = 0;
    if (Given(p)) {
        index = WordNumber(p);
    } else if (Given(h)) {
        index = g_PositionCount + WordNumber(h);
    } else if (Given(t)) {
        index = g_PositionCount + g_HomeCount + WordNumber(t);
    } else {
        return interp::kNoPosition;
    }
    const long last = static_cast<long>(g_PositionCount) + g_HomeCount + g_ToolCount;
    // The words' own signs are tested because the sum can hide them: with 10 positions H-1 would
    // give 9, a position, and P-0.5 truncates to 0.
    if (g_PositionRecords == nullptr || index < 0 || index > last || (Given(p) && p < 0.0f) ||
        (Given(h) && h < 0.0f) || (Given(t) && t < 0.0f)) {
        g_LineError = interp::kErrorSyntax;
        return interp::kBadPosition;
    }
    return static_cast<int>(index);
}

// With 10 positions and 3 homes this accepts 11 to 13.
bool IsHomeIndex(int index) { return index > g_PositionCount && index <= g_PositionCount + g_HomeCount; }

void MoveToHome(int index) {
    const PositionRecord& home = g_PositionRecords[index];
    const bool axisWords = AnyAxisValue();
    float ends[app::kMaxAxes];
    for (int slot = 0; slot < app::kMaxAxes; ++slot) {
        const float stored = StoredAxisValue(index, slot);
        if (axisWords) {
            // Axis words replace the home's own ends and count from the new origin, as the offsets
            // below change before any move starts.
            ends[slot] = g_CommandValues[slot];
        } else if (!Given(stored)) {
            ends[slot] = interp::kUnsetValue;
        } else {
            // Without axis words the level axes go to the new zero and the vertical ones stop at
            // the clearance height.
            ends[slot] = IsVerticalAxis(slot) ? home.clearance : 0.0f;
        }
        // The home becomes the origin of the program.
        if (Given(stored)) g_LocalOffset[slot] = stored;
    }
    if (home.lift != 0) LiftVerticalAxes();
    // Level axes travel first, so the vertical axes come down only over the destination.
    MoveAxes(ends, LevelAxes, -1, 1, 1);
    MoveAxes(ends, IsVerticalAxis, -1, 1, 1);
    WriteDisplayLocalOffsets();
}

void MoveToStoredPosition(int index, int feedMode) {
    float ends[app::kMaxAxes];
    for (int slot = 0; slot < app::kMaxAxes; ++slot) ends[slot] = StoredAxisValue(index, slot);
    if (AnyAxisValue()) {
        // Axis words are offsets from the record; an axis it does not store stays put.
        for (int slot = 0; slot < app::kMaxAxes; ++slot) {
            const bool both = Given(ends[slot]) && Given(g_CommandValues[slot]);
            // A stored 100 with a word of 5 gives 105. This path moves all axes together and
            // ignores the record's lift flag.
            ends[slot] = both ? ends[slot] + g_CommandValues[slot] : interp::kUnsetValue;
        }
        MoveAxes(ends, AllAxes, feedMode, 1, 1);
        return;
    }
    if (g_PositionRecords[index].lift == 0) {
        MoveAxes(ends, AllAxes, feedMode, 1, 1);
        return;
    }
    // The order is up, across, then down to the stored height.
    LiftVerticalAxes();
    MoveAxes(ends, LevelAxes, feedMode, 1, 1);
    MoveAxes(ends, IsVerticalAxis, feedMode, 1, 1);
}
