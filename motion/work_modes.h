// The work modes G54 to G60. Each mode's kind decides what selecting it does: which work
// offsets it writes and whether the machine moves so that the tool tip keeps its place
// in program coordinates (an offset tool on a rotary axis, a pivoting head).
//
// Job thread only.
#pragma once

namespace motion {
// Kinds of work mode (the T letter of "G54=" to "G60=").
constexpr int kWorkModePlain = 0;
constexpr int kWorkModeNoRoutine = 1;
constexpr int kWorkModeRotaryTool = 2;
constexpr int kWorkModePivotHead = 3;
constexpr int kWorkModeAlwaysMove = 4;
constexpr int kWorkModeTiltHead = 5;
}  // namespace motion

// Selects work mode `mode` (0 for G54 to 6 for G60). x, y, z, a: the axis words of slots
// 0 to 3 of the selecting line, 1e8 where not given. When the new mode's kind differs
// from the current one's, the current kind is left first; the new kind is entered even
// when it is the current one. A mode outside 0 to 6 is error 3, a pivoting head on a
// machine without axis slot 3 or a rotary tool whose axis is not one of the machine's
// error 3, each with nothing changed; a move that is refused stops the routine with its
// error. A tilting head only takes the offsets of its present attitude.
void SelectWorkMode(int mode, float x, float y, float z, float a);
