// The map commands' moves.
#include "machine/map_moves.h"

#include "commands/motion_steps.h"
#include "interp/state.h"
#include "motion/feed_rate.h"
#include "motion/maps/map_switches.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"

namespace {

// Makes rapid moves in machine coordinates by setting up the move state and then executing the
// move; the map-switch variant wraps the same move in a flag.
constexpr char kNoAxes[motion::kFeedMaskLength + 1] = "        ";

}  // namespace

void MachineRapidMove(bool workOffsets) {
    SetFeedRate(kNoAxes, -1.0f, motion::kFeedRapid);
    ForceAbsoluteOnce();
    g_MoveKind = interp::kMoveKindMachine;
    ExecuteMove(0, 0, workOffsets ? 1 : 0);
}

void MapSwitchMove() {
    g_MapSwitchMove = 1;
    MachineRapidMove();
    // Cleared at once, so later moves don't run as map switches.
    g_MapSwitchMove = 0;
}
