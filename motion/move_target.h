// The request to the move executor: the commanded target of the current move and its kind.
//
// Job thread only. Written by the motion handlers, read by the move executor; the line
// executor clears the dwell, the feed scratch and the kind at the start of every line.
#pragma once

namespace motion {
constexpr int kMoveTargetSize = 13;
// Slots after the eight axis targets.
constexpr int kTargetDwell = 8;        // seconds of a dwell or wait record
constexpr int kTargetFeedScratch = 9;
constexpr int kTargetCentreI = 10;     // arc centre words I, J, K
// The move kind of a line that has not moved yet.
constexpr int kMoveKindNone = -999;
}  // namespace motion

// Axis slots 0 to 7 (1e8 = axis not commanded), then the slots above.
extern float g_MoveTarget[motion::kMoveTargetSize];
extern int g_MoveKind;

void ResetMoveTarget();
