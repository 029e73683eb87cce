// The request to the move executor.
#include "motion/move_target.h"

#include <algorithm>
#include <iterator>

#include "data/settings/settings.h"

namespace {

// Holds one move's target words and its kind between the code that commands it and ExecuteMove.
constexpr float kUnset = app::kUnsetFloat;

}  // namespace

// All 13 slots are spelled out: one left out would start at 0, a real target.
float g_MoveTarget[motion::kMoveTargetSize] = {kUnset, kUnset, kUnset, kUnset, kUnset,
                                               kUnset, kUnset, kUnset, kUnset, kUnset,
                                               kUnset, kUnset, kUnset};
int g_MoveKind = motion::kMoveKindNone;

void ResetMoveTarget() {
    std::fill(std::begin(g_MoveTarget), std::end(g_MoveTarget), kUnset);
    g_MoveKind = motion::kMoveKindNone;
}
