// G0 and G1 in a tilting-head work mode (kind 5): every move carries the work offsets of
// the attitude it ends in, and a move that changes the attitude is cut into short steps
// written to the temporary program, so the tip runs straight from start to target while
// the head turns.
#pragma once

namespace interp {
constexpr int kErrorIllegalValue = 15;
}  // namespace interp

// The G0 (`rapid` 1) or G1 (0) of a tilting head, both stages: a line of the temporary
// program moves at once (TiltHeadMoveDirect); any other line writes its steps and runs
// them (TiltHeadMoveToTemp).
void TiltHeadMove(int rapid, char* text);

// One move with the offsets of its target attitude. A tilt or rotation target outside
// -90 to 90 degrees is error 15 with nothing moved.
void TiltHeadMoveDirect(int rapid, char* text);

// Writes the move as "L90 G1" steps into the temporary program and runs it. The steps are
// short enough that neither the tip's travel nor the pivot's turn about it exceeds the
// tilt step length; a rapid runs its steps at the stored rapid feeds and puts the feed
// feeds back after them. Error 15 as for TiltHeadMoveDirect.
void TiltHeadMoveToTemp(int rapid, char* text);
