// L53 over the move executor: a rapid move in machine coordinates, then one with the
// work offsets only, at the line's F for the vertical axes when it has one.
#include "machine/vertical_lift_command.h"

#include <algorithm>
#include <iterator>

#include "data/settings/settings.h"
#include "data/settings/settings_runtime.h"
#include "interp/command_protocol.h"
#include "commands/motion_steps.h"
#include "interp/motion_codes.h"
#include "interp/state.h"
#include "motion/feed_rate.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/programmed_feed.h"

namespace {

constexpr char kNoAxes[] = "        ";

// An absolute rapid move of the vertical axes that `target` gives a value (others stay).
void MoveVerticalAxes(const float (&target)[app::kMaxAxes], int useWorkOffset) {
    std::fill(g_MoveTarget, g_MoveTarget + app::kMaxAxes, interp::kUnsetValue);
    std::copy(std::begin(target), std::end(target), g_MoveTarget);
    g_DistanceModeOnce = app::kDistanceAbsolute;
    g_MoveKind = interp::kCodeG0;
    ExecuteMove(0, 0, useWorkOffset);
}

}  // namespace

void CmdL53(char* text) {
    RequestExecuteStage();
    if (text != nullptr) return;
    char mask[app::kMaxAxes + 1] = "        ";
    float target[app::kMaxAxes];
    std::fill(std::begin(target), std::end(target), interp::kUnsetValue);
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        if (!IsVerticalAxis(axis)) continue;
        target[axis] = 0.0f;
        mask[axis] = '1';
    }
    if (g_ProgrammedFeed > 0.0f) SetFeedRate(mask, g_ProgrammedFeed, motion::kFeedRapid);
    SetFeedRate(kNoAxes, -1.0f, motion::kFeedRapid);
    MoveVerticalAxes(target, 0);
    if (g_LineError != 0) return;

    bool anyOffset = false;
    float highest = 0.0f;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        if (!IsVerticalAxis(axis) || g_WorkOffset[axis] == 0.0f) continue;
        highest = anyOffset ? std::max(highest, g_WorkOffset[axis]) : g_WorkOffset[axis];
        anyOffset = true;
    }
    if (!anyOffset) return;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        const bool offset = IsVerticalAxis(axis) && g_WorkOffset[axis] != 0.0f;
        target[axis] = offset ? -highest : interp::kUnsetValue;
    }
    MoveVerticalAxes(target, 1);
}
