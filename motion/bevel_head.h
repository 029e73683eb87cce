// The bevel head of a plasma torch ("TORCHBEVEL="): a tilt axis leans the torch by the
// bevel angle and a rotation axis turns the lean to stand across the direction of travel.
// The torch-on command tilts the head toward the next move, each feed move that changes
// direction first swings the pivot about the tip, and the torch-off command stands the
// head up again. The head's displacement lives in the work offsets of X, Y and Z, so
// program coordinates stay those of the tip throughout.
//
// Job thread only.
#pragma once

namespace motion {
// State of the head.
constexpr int kBevelUpright = 0;
constexpr int kBevelTilted = 1;   // no move made since the tilt
constexpr int kBevelMoved = 2;    // tilted, and a move made
}  // namespace motion

struct BevelHeadState {
    int state;
    float tiltAngle;   // degrees
    float rotation;    // direction of the lean, degrees 0 to below 360
    float tiltShift;   // -L x sin(tilt): the tip's sideways displacement
    float liftShift;   // -(L - L x cos(tilt)): the tip's height displacement
    float offsetX;     // sin(rotation) x tiltShift
    float offsetY;     // cos(rotation) x tiltShift
};
extern BevelHeadState g_BevelHeadState;

// The X and Y of the next move as the job runner's peek found it (1e8 unknown), and the
// distance prefix of the peeked line: 90 for L90, 91 for L91, 0 for none.
extern float g_BevelNextTarget[2];
extern int g_BevelPeekDistanceMode;

// Upright, nothing peeked.
void ResetBevelHeadState();

// The first chord point of the arc from (startX, startY) to (x, y) about the start plus
// (i, j), clockwise for `direction` 0; (x, y) are increments when the distance mode is
// incremental (G91 without an L90 on the peeked line, or an L91 on it). A missing end
// coordinate (1e8) stays where the arc starts.
void NextArcPoint(float startX, float startY, float x, float y, float i, float j, float& outX, float& outY, int direction);

// Leans the head by `angleDegrees` across the next move (g_BevelNextTarget) and moves X, Y,
// Z by the new head offsets at the rapid rates while the head tilts, so the tip stays.
void TiltBevelHead(float angleDegrees);

// The G1 of a tilted head (X and Y only, the line's words in g_CommandValues): a move that
// goes nowhere is dropped; a change of direction swings the head about the tip first.
void BevelHeadLinearMove();

// Swings the pivot about the tip (cx, cy) from (x0, y0) to (x1, y1), all machine X and Y,
// in feed moves along chords, while the rotation axis turns from rotStart to rotEnd.
void SwingBevelHead(bool clockwise, float x0, float y0, float x1, float y1, float rotStart, float rotEnd, float cx,
                    float cy);

// Stands the head up: offsets cleared, tilt and rotation axes to 0, the tip kept where it is.
void ResetBevelHead();
