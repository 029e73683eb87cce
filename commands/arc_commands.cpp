// The arc commands G2 and G3: words, the plane, the centre of a radius arc, and the move.
#include "commands/arc_commands.h"

#include <cmath>

#include "data/settings/settings_gcode.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "commands/axis_arguments.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/motion_commands.h"
#include "commands/motion_mode.h"
#include "commands/motion_steps.h"
#include "interp/state.h"
#include "data/state/axis_positions.h"
#include "motion/bevel_head.h"
#include "motion/display/display_inputs.h"
#include "motion/feed_rate.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/programmed_feed.h"

namespace {

using interp::kUnsetValue;

constexpr int kAxes = interp::kAxisArgumentSlots;
// These slots follow the axis slots in the order of the letters ArcCommand passes to
// ParseAxisArguments; a change to that string must be matched here and in the count beside it.
constexpr int kSlotI = kAxes;
constexpr int kSlotJ = kAxes + 1;
constexpr int kSlotK = kAxes + 2;
constexpr int kSlotR = kAxes + 3;
constexpr int kSlotL = kAxes + 4;
constexpr int kTargetI = 10;
constexpr int kPlaneXY = 1;
constexpr int kPlaneXZ = 2;
constexpr int kPlaneYZ = 3;
constexpr char kNoAxes[] = "        ";

bool Incremental() {
    // g_DistanceModeOnce outranks g_DistanceMode: '[' in it forces incremental, 'Z' cancels an
    // incremental mode, and other values leave the mode to decide.
    return g_DistanceModeOnce == '[' || (g_DistanceMode == '[' && g_DistanceModeOnce != 'Z');
}

float ProgramPosition(int slot) { return g_AxisPosition[slot] - g_WorkOffset[slot] - g_LocalOffset[slot]; }

bool SlotMappedAway(int slot) {
    return g_AxisMapActive != 0 && g_AxisMapTable[slot] != -1 && g_AxisMapTable[slot] != slot;
}

// The refusals that come before any word is read.
bool RefuseArc() {
    if (DisplayAxisScaled(0) || DisplayAxisScaled(1)) {
        g_LineError = interp::kErrorArcsScaled;
    } else if (g_SawOn != 0 || g_BevelHeadState.state != motion::kBevelUpright || SlotMappedAway(0) || SlotMappedAway(1)) {
        g_LineError = interp::kErrorArcsDisabled;
    } else if (g_InverseTimeMode != 0) {
        g_LineError = interp::kErrorArcsInverseTime;
    }
    // An error already set on the line refuses the arc too, even when none of the tests above
    // matched.
    return g_LineError != 0;
}

// I and J of a radius arc: the centre's offset from the start, mirrored through the
// middle of the chord. False, with the line's error set, when there is no such centre.
bool CentreWordsFromRadius(int direction) {
    const float x = g_CommandValues[0];
    const float y = g_CommandValues[1];
    if (!Given(x) && !Given(y)) {
        g_LineError = interp::kErrorParameterNotSpecified;
        return false;
    }
    // Start and end must share one frame. Incremental ends are built on the machine position;
    // absolute ends are program coordinates, and ArcCentreFromRadius shifts the start to match
    // them.
    const PlanePoint position{g_AxisPosition[0], g_AxisPosition[1]};
    PlanePoint end;
    if (Incremental()) {
        end = {position.x + (Given(x) ? x : 0.0f), position.y + (Given(y) ? y : 0.0f)};
    } else {
        end = {Given(x) ? x : ProgramPosition(0), Given(y) ? y : ProgramPosition(1)};
    }
    const PlanePoint centre = ArcCentreFromRadius(position, g_CommandValues[kSlotR], end, direction);
    // A whole circle by its radius names no centre: it would silently cut nothing.
    const bool wholeCircle = Incremental() ? end.x == position.x && end.y == position.y
                                           : end.x == ProgramPosition(0) && end.y == ProgramPosition(1);
    if (!Given(centre.x) || wholeCircle) {
        g_LineError = interp::kErrorArcRadius;
        return false;
    }
    g_MoveTarget[kTargetI] = end.x - centre.x;
    g_MoveTarget[kTargetI + 1] = end.y - centre.y;
    // Under absolute centre words the planner reads I and J as the centre itself.
    if (g_ArcCentreMode != 0) {
        g_MoveTarget[kTargetI] += ProgramPosition(0);
        g_MoveTarget[kTargetI + 1] += ProgramPosition(1);
    }
    return true;
}

// A plane other than XY needs two words that include K. When all three are given, zeros decide: I0
// J2 K1 gives YZ. XZ is tested first, so it wins when none is zero.
int PlaneOfWords(float i, float j, float k) {
    const bool all = Given(i) && Given(j) && Given(k);
    if ((Given(i) && Given(k) && !Given(j)) || (all && i != 0.0f && k != 0.0f)) return kPlaneXZ;
    if ((Given(j) && Given(k) && !Given(i)) || (all && j != 0.0f && k != 0.0f)) return kPlaneYZ;
    return kPlaneXY;
}

void ArcCommand(char* text, int code) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (RefuseArc()) return;
        ParseAxisArguments(text, "IJKRL", kAxes + 5);
        return;
    }
    if (Given(g_CommandValues[kSlotL])) ApplyLaserPower(g_CommandValues[kSlotL]);
    ClearAxisTargets();
    for (int slot = 0; slot < kAxes; ++slot) {
        if (Given(g_CommandValues[slot])) SetAxisTarget(slot, g_CommandValues[slot]);
    }
    for (int word = 0; word < 3; ++word) g_MoveTarget[kTargetI + word] = g_CommandValues[kSlotI + word];
    const int direction = code == interp::kCodeG2 ? interp::kClockwise : interp::kCounterClockwise;
    if (Given(g_CommandValues[kSlotR])) {
        // The centre is worked out from X and Y alone, so a radius arc lies in XY whatever other
        // words are given.
        g_ArcPlane.code = kPlaneXY;
        if (!CentreWordsFromRadius(direction)) return;
    } else {
        g_ArcPlane.code = PlaneOfWords(g_CommandValues[kSlotI], g_CommandValues[kSlotJ], g_CommandValues[kSlotK]);
    }
    SetFeedRate(kNoAxes, g_ProgrammedFeed > 0.0f ? g_ProgrammedFeed : -1.0f, motion::kFeedArc);
    g_MoveKind = code;
    ExecuteMove(1, 1, 1);
}

}  // namespace

PlanePoint ArcCentreFromRadius(PlanePoint start, float radius, PlanePoint end, int direction) {
    const PlanePoint none{kUnsetValue, kUnsetValue};
    if (!Given(start.x)) start.x = g_AxisPosition[0];
    if (!Given(start.y)) start.y = g_AxisPosition[1];
    if (!Given(end.x) && !Given(end.y)) return none;
    if (!Given(end.x)) end.x = start.x;
    if (!Given(end.y)) end.y = start.y;
    if (!Incremental()) {
        start.x -= g_WorkOffset[0] + g_LocalOffset[0];
        start.y -= g_WorkOffset[1] + g_LocalOffset[1];
    }
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    float chord = std::hypot(dx, dy);
    // Keeps the division by the chord below defined when start and end coincide.
    if (chord == 0.0f) chord = 0.00001f;
    if (radius == 0.0f || chord > 2.0f * (std::abs(radius) + g_ArcSettings[0])) return none;
    const PlanePoint middle{start.x + dx / 2.0f, start.y + dy / 2.0f};
    // k scales the chord's perpendicular to the distance from its middle to the centre: radius 5
    // and chord 6 give 4 / 6. The tolerance lets the chord slightly exceed the diameter, which
    // makes the difference negative, and abs keeps the root real.
    const float k = std::sqrt(std::abs(radius * radius - chord * chord / 4.0f)) / chord;
    // Left is seen along the travel from start to end. Changing either the direction or the
    // radius's sign swaps the side; changing both keeps it.
    const bool left = (direction == interp::kClockwise) == (radius > 0.0f);
    if (left) return {middle.x - dy * k, middle.y + dx * k};
    return {middle.x + dy * k, middle.y - dx * k};
}

void CmdG2(char* text) { ArcCommand(text, interp::kCodeG2); }
void CmdG3(char* text) { ArcCommand(text, interp::kCodeG3); }
