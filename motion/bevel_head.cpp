// The bevel head's tilt, swing and reset, each a move through the move executor.
#include "motion/bevel_head.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_workmodes.h"
#include "data/state/axis_positions.h"
#include "data/state/machine_busy.h"
#include "interp/motion_codes.h"
#include "interp/state.h"
#include "motion/arc_expansion.h"
#include "motion/display/display_writers.h"
#include "motion/feed_rate.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/programmed_feed.h"
#include "motion/tilt_head.h"

// Keeps the tool tip in place while the head tilts and turns, by changing the work offsets and
// moving the machine to match. TiltBevelHead sets the lean and points it along the peeked next
// move; BevelHeadLinearMove then cuts, first swinging the head about the tip when a later line
// changes direction. ResetBevelHead stands the head upright again. The lean, rotation and stage
// are shared in g_BevelHeadState, and the peeked target and distance mode must be filled in before
// the tilt for the head to face the first cut.
BevelHeadState g_BevelHeadState;
float g_BevelNextTarget[2];
int g_BevelPeekDistanceMode;

namespace {

using interp::kUnsetValue;

// Blanks in every slot name no axis, so the calls using this mask pass a feed kind without a feed
// for particular axes.
constexpr char kNoAxes[motion::kFeedMaskLength + 1] = "        ";
constexpr char kPlaneAxes[motion::kFeedMaskLength + 1] = "11      ";
constexpr int kPeekAbsolute = 90;
constexpr int kPeekIncremental = 91;
constexpr int kHeadAxes = 3;
// Directions closer than this (degrees) are one direction: the head needs no swing.
constexpr float kSameDirection = 1e-4f;

// An exact comparison works because an absent word holds the marker itself, not a computed value.
bool Given(float value) { return value != kUnsetValue; }

float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// The direction of (dx, dy) in degrees, 0 to below 360.
float Direction(float dx, float dy) {
    float degrees = std::atan2(dy, dx) * 180.0f / std::numbers::pi_v<float>;
    if (degrees < 0.0f) degrees += 360.0f;
    // A tiny negative angle such as -0.000001 rounds to exactly 360 in a float once 360 is added,
    // so it is brought back to 0.
    if (degrees >= 360.0f) degrees = 0.0f;
    return degrees;
}

// Bounded by the array size as well as the axis count. A tilt or swing slot outside this range is
// left out of the move by SetTarget.
bool InAxes(int slot) { return slot >= 0 && slot < std::min(GetAxisCount(), app::kMaxAxes); }

float ProgramPosition(int slot) { return g_AxisPosition[slot] - g_WorkOffset[slot] - g_LocalOffset[slot]; }

bool ModalIncremental() { return g_DistanceMode == app::kDistanceIncremental; }

bool PeekedIncremental() {
    // A peeked 90 or 91 overrides the modal distance mode; any other value leaves the modal mode
    // in charge.
    return (ModalIncremental() && g_BevelPeekDistanceMode != kPeekAbsolute) || g_BevelPeekDistanceMode == kPeekIncremental;
}

bool LineIncremental() {
    return g_DistanceModeOnce == app::kDistanceIncremental ||
           (ModalIncremental() && g_DistanceModeOnce != app::kDistanceAbsolute);
}

// The lean turned to `rotation`: the head's X and Y offsets, Z as the tilt leaves it.
void LeanToward(float rotation) {
    BevelHeadState& head = g_BevelHeadState;
    head.rotation = rotation;
    // At rotation 0 the lean lies wholly along Y, at 90 wholly along X, so it stays square to the
    // direction of travel.
    head.offsetX = std::sin(Radians(rotation)) * head.tiltShift;
    head.offsetY = std::cos(Radians(rotation)) * head.tiltShift;
}

void TakeHeadOffsets(float z) {
    const BevelHeadState& head = g_BevelHeadState;
    // The Y handed on has the opposite sign to the stored offsetY. With a tiltShift of -50 and
    // rotation 0, offsetY is -50 while the work offset receives 50.
    SetTiltWorkOffsets({head.offsetX, -std::cos(Radians(head.rotation)) * head.tiltShift, z});
    WriteDisplayWorkMode(g_WorkMode);
}

// An absolute move of the given targets in program coordinates.
void Move(const float (&targets)[app::kMaxAxes], int kind) {
    // After an error, the remaining moves of a sequence are dropped here, so callers may go on
    // calling without testing first.
    if (g_LineError != 0) return;
    std::copy(targets, targets + app::kMaxAxes, g_MoveTarget);
    // The targets are absolute program positions, so the override keeps a modal incremental mode
    // from adding them to the current position.
    g_DistanceModeOnce = app::kDistanceAbsolute;
    g_MoveKind = kind;
    ExecuteMove(1, 1, 1);
}

void NoTargets(float (&targets)[app::kMaxAxes]) { std::fill(targets, targets + app::kMaxAxes, kUnsetValue); }

void SetTarget(float (&targets)[app::kMaxAxes], int slot, float value) {
    if (InAxes(slot)) targets[slot] = value;
}

}  // namespace

void ResetBevelHeadState() {
    g_BevelHeadState = {};
    // Unset targets make a tilt without a peeked move face rotation 0.
    g_BevelNextTarget[0] = g_BevelNextTarget[1] = kUnsetValue;
    g_BevelPeekDistanceMode = 0;
}

void NextArcPoint(float startX, float startY, float x, float y, float i, float j, float& outX, float& outY, int direction) {
    const bool incremental = PeekedIncremental();
    // A missing word means no travel on that axis: 0 is added in incremental mode, and the start
    // is kept in absolute mode.
    float endX = incremental ? startX + (Given(x) ? x : 0.0f) : (Given(x) ? x : startX);
    float endY = incremental ? startY + (Given(y) ? y : 0.0f) : (Given(y) ? y : startY);
    // The centre words are offsets from the start in either distance mode.
    const float cx = startX + i;
    const float cy = startY + j;
    const ArcDivision arc = DivideArc({startX - cx, startY - cy}, {endX - cx, endY - cy}, direction == 0);
    // The end of the first chord only. An arc from 0 to 90 degrees in 9 chords gives the point at
    // 10 degrees, so the head can face the chord it will cut first.
    const float angle = arc.startAngle + (arc.endAngle - arc.startAngle) / static_cast<float>(arc.chords);
    const float radius = arc.radius + ArcRadiusCorrection(angle);
    outX = cx + radius * std::cos(angle);
    outY = cy + radius * std::sin(angle);
}

void TiltBevelHead(float angleDegrees) {
    BevelHeadState& head = g_BevelHeadState;
    head.tiltAngle = angleDegrees;
    const float px = ProgramPosition(0);
    const float py = ProgramPosition(1);
    const float nextX = g_BevelNextTarget[0];
    const float nextY = g_BevelNextTarget[1];
    float rotation = 0.0f;
    if (Given(nextX) || Given(nextY)) {
        const bool incremental = PeekedIncremental();
        // Both branches give a distance. In absolute mode, a next X of 25 from 10 gives 15, and a
        // missing word gives 0 because the position cancels out.
        const float dx = incremental ? (Given(nextX) ? nextX : 0.0f) : (Given(nextX) ? nextX : px) - px;
        const float dy = incremental ? (Given(nextY) ? nextY : 0.0f) : (Given(nextY) ? nextY : py) - py;
        rotation = Direction(dx, dy);
    }
    const float length = g_BevelHead.r;
    head.tiltShift = -std::sin(Radians(angleDegrees)) * length;
    // The tip's rise from tilting, as a negative shift. With a length of 100 and a tilt of 30
    // degrees, tiltShift is -50 and liftShift about -13.4.
    head.liftShift = -(length - std::cos(Radians(angleDegrees)) * length);
    // Needs the new tiltShift, which it splits into X and Y.
    LeanToward(rotation);
    // The tip keeps its program position: the machine moves by the change of offsets.
    float targets[app::kMaxAxes];
    NoTargets(targets);
    for (int slot = 0; slot < kHeadAxes; ++slot) SetTarget(targets, slot, ProgramPosition(slot));
    // Must come after the program positions are read, since these are worked out from the work
    // offsets in force. The same positions under the new offsets are what make the machine move.
    TakeHeadOffsets(head.liftShift);
    SetTarget(targets, g_BevelHead.tiltAxis, angleDegrees);
    SetTarget(targets, g_BevelHead.swingAxis, rotation);
    SetFeedRate(kNoAxes, -1.0f, motion::kFeedRapid);
    Move(targets, interp::kCodeG0);
    head.state = motion::kBevelTilted;
}

void BevelHeadLinearMove() {
    BevelHeadState& head = g_BevelHeadState;
    const float px = ProgramPosition(0);
    const float py = ProgramPosition(1);
    const float wordX = g_CommandValues[0];
    const float wordY = g_CommandValues[1];
    const bool incremental = LineIncremental();
    const float tx = incremental ? px + (Given(wordX) ? wordX : 0.0f) : (Given(wordX) ? wordX : px);
    const float ty = incremental ? py + (Given(wordY) ? wordY : 0.0f) : (Given(wordY) ? wordY : py);
    if (tx == px && ty == py) {
        // Nothing moves, and the line's distance override is spent as a move would spend it.
        g_DistanceModeOnce = 0;
        return;
    }
    const int swing = g_BevelHead.swingAxis;
    // The first cut after a tilt skips the swing, because the tilt has already turned the head
    // toward it.
    if (head.state == motion::kBevelMoved) {
        const float toward = Direction(tx - px, ty - py);
        // The swing axis's own position is used when there is one; the remembered rotation stands
        // in otherwise. It is read before LeanToward replaces that rotation.
        const float rotationAt = InAxes(swing) ? ProgramPosition(swing) : head.rotation;
        if (std::fabs(toward - rotationAt) > kSameDirection) {
            // The tip in machine coordinates, under the offsets before the turn.
            const float tipX = g_AxisPosition[0] - g_WorkOffset[0];
            const float tipY = g_AxisPosition[1] - g_WorkOffset[1];
            const float fromX = g_AxisPosition[0];
            const float fromY = g_AxisPosition[1];
            const bool clockwise = (head.tiltAngle >= 0.0f) == (rotationAt >= toward);
            LeanToward(toward);
            TakeHeadOffsets(head.liftShift);
            // The tip is the centre of the swing. The start lies at the old offsets from it and
            // the end at the new ones, so g_WorkOffset must already have changed when these
            // arguments are formed.
            SwingBevelHead(clockwise, fromX, fromY, tipX + g_WorkOffset[0], tipY + g_WorkOffset[1], rotationAt, toward,
                           tipX, tipY);
            if (g_LineError != 0) return;
        }
    }
    head.state = motion::kBevelMoved;
    SetFeedRate(kNoAxes, -1.0f, motion::kFeedNormal);
    // The line's feed word holds for the cut as for any feed move.
    if (g_ProgrammedFeed > 0.0f) SetFeedRate(kPlaneAxes, g_ProgrammedFeed, motion::kFeedNormal);
    float targets[app::kMaxAxes];
    NoTargets(targets);
    // These targets were worked out before the swing and still hold, because the swing leaves the
    // tip's program position unchanged.
    targets[0] = tx;
    targets[1] = ty;
    Move(targets, interp::kCodeG1);
}

void SwingBevelHead(bool clockwise, float x0, float y0, float x1, float y1, float rotStart, float rotEnd, float cx,
                    float cy) {
    const ArcDivision arc = DivideArc({x0 - cx, y0 - cy}, {x1 - cx, y1 - cy}, clockwise);
    const int swing = g_BevelHead.swingAxis;
    const int chords = arc.chords;
    // A machine point as a program target under the offsets now in force.
    const auto moveTo = [&](float x, float y, float rotation) {
        float targets[app::kMaxAxes];
        NoTargets(targets);
        targets[0] = x - g_LocalOffset[0] - g_WorkOffset[0];
        targets[1] = y - g_LocalOffset[1] - g_WorkOffset[1];
        SetTarget(targets, swing, rotation);
        SetFeedRate(kNoAxes, -1.0f, motion::kFeedNormal);
        Move(targets, interp::kCodeG1);
    };
    // Runs over the inner points only: 4 chords give fractions 0.25, 0.5 and 0.75. The swing axis
    // advances by the same fraction as the path, keeping the lean in step with the position.
    for (int i = 1; i < chords && g_LineError == 0; ++i) {
        const float fraction = static_cast<float>(i) / static_cast<float>(chords);
        const float angle = arc.startAngle + fraction * (arc.endAngle - arc.startAngle);
        const float radius = arc.radius + ArcRadiusCorrection(angle);
        moveTo(cx + radius * std::cos(angle), cy + radius * std::sin(angle), rotStart + fraction * (rotEnd - rotStart));
    }
    // The last point uses the given end rather than a computed one, so no rounding is left over.
    // With a single chord this is the whole swing.
    moveTo(x1, y1, rotEnd);
}

void ResetBevelHead() {
    float targets[app::kMaxAxes];
    NoTargets(targets);
    for (int slot = 0; slot < kHeadAxes; ++slot) SetTarget(targets, slot, ProgramPosition(slot));
    // The positions above were read under the leaning offsets. Clearing them here makes the move
    // carry the machine back over the tip while both head axes return to 0.
    SetTiltWorkOffsets({0.0f, 0.0f, 0.0f});
    WriteDisplayWorkMode(g_WorkMode);
    SetTarget(targets, g_BevelHead.tiltAxis, 0.0f);
    SetTarget(targets, g_BevelHead.swingAxis, 0.0f);
    SetFeedRate(kNoAxes, -1.0f, motion::kFeedRapid);
    Move(targets, interp::kCodeG0);
    g_BevelHeadState = {};
}
