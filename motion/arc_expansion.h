// The chord expansion of arcs: every accepted arc becomes absolute straight chords in the
// temporary program, which runs as the next nesting level.
#pragma once

#include "motion/move_transform.h"

namespace interp {
// The period of the arc angles and the correction table (not the exact 2 pi).
constexpr float kArcTurn = 6.28318f;
}  // namespace interp

// How an arc is cut into chords: its start and end angles about the centre (radians, the
// end reached from the start in the arc's direction), the sweep, the radius and the
// number of chords.
struct ArcDivision {
    float startAngle;
    float endAngle;
    float sweep;
    float radius;
    int chords;
};

// Divides the arc from `start` to `end` (vectors from the centre) clockwise or not. The
// chords keep within g_ArcChordTolerance of the arc and are about a degree each, but no
// shorter than g_ArcSegmentLength. Start equal to end is a whole turn.
ArcDivision DivideArc(PlanePoint start, PlanePoint end, bool clockwise);

// The chord before which the last `distance` units of the arc begin: n - trunc(n x
// distance / arc length), or 1 when the distance reaches the whole arc. The chord count
// itself means the distance begins within the last chord.
int ChordBeforeEnd(const ArcDivision& arc, float distance);

// The radius correction at `angle` (radians) from g_ArcRadiusCorrection.
float ArcRadiusCorrection(float angle);

// The feed (units per minute) of arcs planned while a probing command moves, 0 when
// none moves; the probing layer sets the hook.
extern float (*g_ProbingArcFeed)();

// Writes the arc of the move being planned (g_AxisPosition to g_AxisSegmentEnd about
// g_ArcCentre, direction g_MoveKind) as chords at `feed` (units per minute; the probing
// feed instead while a probing command moves) with corner speed factor `ratio`, runs
// them, and leaves the move itself without motion. The last arc of a cut with an early
// torch-off armed gets the torch's "M14C" line, and the end slowdown its slower feed,
// before the chord where their distance before the end begins.
void ExpandArc(float feed, float ratio);
