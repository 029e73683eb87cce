// Entering and leaving the work modes. Every move made here is an absolute rapid; every
// change of the work offsets recomputes the boundary step limits and shows the mode.
#include "motion/work_modes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/state/axis_positions.h"
#include "data/state/machine_busy.h"
#include "interp/motion_codes.h"
#include "interp/state.h"
#include "motion/display/display_writers.h"
#include "motion/feed_rate.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/soft_limits.h"
#include "motion/tilt_head.h"

namespace {

using interp::kUnsetValue;

// Switches between work modes by rewriting the work offsets and, where the mode asks for it,
// moving the axes so that program positions still hold. SelectWorkMode checks for refusals first,
// undoes the old mode if its kind differs, then enters the new one. The routines read program
// positions before they touch the offsets, because the same axis position means something else
// afterwards. A set g_LineError stops further moves.
constexpr char kNoAxes[motion::kFeedMaskLength + 1] = "        ";
constexpr int kPivotSlot = 3;
constexpr int kVerticalSlot = 2;
constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;

using Targets = std::array<float, app::kMaxAxes>;

// Each slot starts as unset, which Given tells apart from 0, a real target.
Targets NoTargets() {
    Targets targets;
    targets.fill(kUnsetValue);
    return targets;
}

bool Given(float value) { return value != kUnsetValue; }

int AxisCount() { return std::min(GetAxisCount(), app::kMaxAxes); }

bool Vertical(int slot) { return g_AxisKinds[slot] == app::kAxisKindVertical; }

float ToolLength(int slot) { return g_WorkShifts[slot][0]; }

// With the axis at 150, a local offset of 20 and a work offset of 30, the program position is 100.
float ProgramPosition(int slot) { return g_AxisPosition[slot] - g_LocalOffset[slot] - g_WorkOffset[slot]; }

void OffsetsChanged() {
    RecomputeStepLimits();
    WriteDisplayWorkMode(g_WorkMode);
}

// The routines' moves are rapids whatever the line's motion word.
class RapidMoves {
public:
    // The destructor puts the old move kind back on early returns too, so a routine can leave at
    // an error without restoring it by hand.
    RapidMoves() : saved_(g_MoveKind) { g_MoveKind = interp::kCodeG0; }
    ~RapidMoves() { g_MoveKind = saved_; }
    RapidMoves(const RapidMoves&) = delete;
    RapidMoves& operator=(const RapidMoves&) = delete;

private:
    int saved_;
};

enum class Frame { Machine, Program };

// An absolute move of the axes that have a target; nothing when none has one or the line
// already has an error. `rapidRates` puts the stored rapid rates in force first.
void MoveTo(const Targets& targets, Frame frame, bool rapidRates = true) {
    if (g_LineError != 0) return;
    if (std::none_of(targets.begin(), targets.end(), Given)) return;
    // Unset slots are copied as well, so no target from an earlier move stays in the array.
    std::copy(targets.begin(), targets.end(), g_MoveTarget);
    if (rapidRates) SetFeedRate(kNoAxes, -1.0f, motion::kFeedRapid);
    g_DistanceModeOnce = app::kDistanceAbsolute;
    // Machine targets already contain their offsets, so the three offset arguments are 0 for them
    // and 1 for program targets.
    const int offsets = frame == Frame::Program ? 1 : 0;
    ExecuteMove(offsets, offsets, offsets);
}

// The offsets of the axes the mode sets become the mode's, less `shift` (X, Y); the
// targets keep each such axis's program position under its new offset.
Targets TakeModeOffsets(const WorkModeSettings& mode, float shiftX, float shiftY) {
    Targets targets = NoTargets();
    for (int slot = 0; slot < AxisCount(); ++slot) {
        // An axis the mode leaves unset keeps its present offset and gets no target.
        if (!Given(mode.offset[slot])) continue;
        const float shift = slot == 0 ? shiftX : (slot == 1 ? shiftY : 0.0f);
        const float offset = mode.offset[slot] - shift;
        // This must run before the offset is overwritten. At position 100 with old offset 20 and
        // new offset 50, the target is 130, and the axis less its offset is 80 both times.
        targets[slot] = g_AxisPosition[slot] - g_WorkOffset[slot] + offset;
        g_WorkOffset[slot] = offset;
    }
    return targets;
}

void ResetToToolLengths() {
    for (int slot = 0; slot < AxisCount(); ++slot) g_WorkOffset[slot] = Vertical(slot) ? ToolLength(slot) : 0.0f;
    OffsetsChanged();
}

// The pivot is levelled while the old offsets are still in force. If that move fails, the offsets
// stay as they are, and SelectWorkMode stops before it changes the mode.
void LeavePivotHead() {
    RapidMoves rapid;
    Targets level = NoTargets();
    level[kPivotSlot] = 0.0f;
    MoveTo(level, Frame::Machine, false);
    if (g_LineError != 0) return;
    const float x = ProgramPosition(0);
    const float z = ProgramPosition(kVerticalSlot);
    ResetToToolLengths();
    // Back to the tool tip's program point under the offsets now in force.
    Targets back = NoTargets();
    back[0] = x;
    back[kVerticalSlot] = z;
    MoveTo(back, Frame::Program, false);
}

void LeaveKind(int kind) {
    switch (kind) {
        case motion::kWorkModePlain:
        case motion::kWorkModeNoRoutine:
        case motion::kWorkModeRotaryTool:
        case motion::kWorkModeAlwaysMove:
        case motion::kWorkModeTiltHead: ResetToToolLengths(); break;
        case motion::kWorkModePivotHead: LeavePivotHead(); break;
        default: break;
    }
}

void EnterPlain(const WorkModeSettings& mode, float x, float y) {
    RapidMoves rapid;
    // Mode m = 2 first raises the vertical axes to machine zero, before other axes travel. Any
    // nonzero m makes the final move, and with m = 0 only the offsets change.
    if (mode.m == 2) {
        Targets raise = NoTargets();
        for (int slot = 0; slot < AxisCount(); ++slot) {
            if (Vertical(slot)) raise[slot] = 0.0f;
        }
        MoveTo(raise, Frame::Machine);
        if (g_LineError != 0) return;
    }
    Targets targets = TakeModeOffsets(mode, 0.0f, 0.0f);
    // An x or y word lowers that axis's offset; the axis moves by it so its program
    // position stays, also when the mode does not set that axis.
    const float words[2] = {x, y};
    for (int slot = 0; slot < 2 && slot < AxisCount(); ++slot) {
        if (!Given(words[slot])) continue;
        g_WorkOffset[slot] -= words[slot];
        // Continuing from a target of 130 and an offset of 50, a word of 10 gives 120 and 40, so
        // the difference stays 80.
        targets[slot] = (Given(targets[slot]) ? targets[slot] : g_AxisPosition[slot]) - words[slot];
    }
    OffsetsChanged();
    if (mode.m != 0) MoveTo(targets, Frame::Machine);
}

void EnterAlwaysMove(const WorkModeSettings& mode) {
    RapidMoves rapid;
    const Targets targets = TakeModeOffsets(mode, 0.0f, 0.0f);
    OffsetsChanged();
    MoveTo(targets, Frame::Machine);
}

void EnterRotaryTool(const WorkModeSettings& mode, float x, float y) {
    RapidMoves rapid;
    float degrees = 0.0f;
    float shiftX = 0.0f;
    float shiftY = 0.0f;
    if (mode.r != 0.0f) {
        const float px = ProgramPosition(0);
        const float py = ProgramPosition(1);
        const bool incremental = g_DistanceMode == app::kDistanceIncremental;
        const float qx = !Given(x) ? px : (incremental ? px + x : x);
        const float qy = !Given(y) ? py : (incremental ? py + y : y);
        // Without a distance to the next point there is no direction: the angle stays 0 and the
        // offsets are not shifted.
        if (qx != px || qy != py) {
            float toward = std::atan2(qy - py, qx - px);
            // atan2 returns negative angles for the lower half plane, so a move straight toward
            // minus Y becomes 270 degrees instead of -90.
            if (toward < 0.0f) toward += kTurn;
            degrees = toward * kDegreesPerRadian;
            // mode.o is added in radians. fmod keeps the sign of its first argument, hence the
            // correction below.
            float h = std::fmod(toward + mode.o, kTurn);
            if (h < 0.0f) h += kTurn;
            shiftX = mode.r * std::cos(h);
            shiftY = mode.r * std::sin(h);
        }
    }
    Targets targets = TakeModeOffsets(mode, shiftX, shiftY);
    const int axis = mode.a;
    // The shorter way round.
    if (degrees - g_AxisPosition[axis] > 180.0f) {
        degrees -= 360.0f;
    } else if (degrees - g_AxisPosition[axis] < -180.0f) {
        degrees += 360.0f;
    }
    // This replaces any target TakeModeOffsets gave the same axis. With r = 0 the routine asks for
    // no turn.
    if (mode.r != 0.0f) targets[axis] = degrees;
    OffsetsChanged();
    MoveTo(targets, Frame::Machine);
}

void EnterPivotHead(const WorkModeSettings& mode, float a) {
    // Nothing has changed at this point, and EnterKind reports false for r = 0 so that the caller
    // shows the mode.
    if (mode.r == 0.0f) return;
    RapidMoves rapid;
    const float d = mode.r + ToolLength(kVerticalSlot);
    const float x = ProgramPosition(0);
    const float z = ProgramPosition(kVerticalSlot);
    const float pivot = g_AxisPosition[kPivotSlot];
    const bool incremental = g_DistanceMode == app::kDistanceIncremental;
    const float b = !Given(a) ? pivot : (incremental ? pivot + a : a);
    const float radians = b / kDegreesPerRadian;
    // At b = 0 the X offset is 0 and the vertical one is the plain tool length. With r = 80, tool
    // length 20 and b = 90, they are about -100 and -80.
    g_WorkOffset[0] = -d * std::sin(radians);
    g_WorkOffset[kVerticalSlot] = ToolLength(kVerticalSlot) - (d - d * std::cos(radians));
    OffsetsChanged();
    Targets turn = NoTargets();
    turn[kPivotSlot] = b;
    // The head turns first; the second move then brings X and the vertical axis to their earlier
    // program positions under the new offsets.
    MoveTo(turn, Frame::Program);
    Targets back = NoTargets();
    back[0] = x;
    back[kVerticalSlot] = z;
    MoveTo(back, Frame::Program);
}

// The offsets of the head's attitude now; the head does not move.
void EnterTiltHead(const WorkModeSettings& mode) {
    const int count = AxisCount();
    // A tilt or rotation axis index outside the fitted axes counts as an angle of 0.
    const float tilt = mode.b >= 0 && mode.b < count ? ProgramPosition(mode.b) : 0.0f;
    const float rotation = mode.c >= 0 && mode.c < count ? ProgramPosition(mode.c) : 0.0f;
    SetTiltWorkOffsets(TiltHeadOffsets(tilt, rotation));
    // SetTiltWorkOffsets has already recomputed the step limits, so only the display is left to
    // update.
    WriteDisplayWorkMode(g_WorkMode);
}

// Returns whether it showed the mode (it does whenever it changes the offsets).
bool EnterKind(const WorkModeSettings& mode, float x, float y, float a) {
    switch (mode.kind) {
        case motion::kWorkModePlain: EnterPlain(mode, x, y); return true;
        case motion::kWorkModeRotaryTool: EnterRotaryTool(mode, x, y); return true;
        case motion::kWorkModePivotHead: EnterPivotHead(mode, a); return mode.r != 0.0f;
        case motion::kWorkModeAlwaysMove: EnterAlwaysMove(mode); return true;
        case motion::kWorkModeTiltHead: EnterTiltHead(mode); return true;
        default: return false;
    }
}

// The refusals that leave everything as it was.
int RefusalOf(int mode) {
    // The range test comes first because the mode is used as an index right after it.
    if (mode < 0 || mode >= app::kWorkModeCount) return interp::kErrorSyntax;
    const WorkModeSettings& settings = g_WorkModes[mode];
    // Entering a pivot head moves slot 3, so four axes are needed. With r = 0 entry does nothing,
    // and the check is skipped.
    if (settings.kind == motion::kWorkModePivotHead && settings.r != 0.0f && AxisCount() <= kPivotSlot) {
        return interp::kErrorSyntax;
    }
    if (settings.kind == motion::kWorkModeRotaryTool && (settings.a < 0 || settings.a >= AxisCount())) {
        return interp::kErrorSyntax;
    }
    const bool current = g_WorkMode >= 0 && g_WorkMode < app::kWorkModeCount;
    // Leaving a pivot head levels slot 3 as well, so the same axis count is needed on the way out.
    if (current && g_WorkModes[g_WorkMode].kind == motion::kWorkModePivotHead && settings.kind != motion::kWorkModePivotHead &&
        AxisCount() <= kPivotSlot) {
        return interp::kErrorSyntax;
    }
    return 0;
}

}  // namespace

void SelectWorkMode(int mode, float x, float y, float, float a) {
    if (const int error = RefusalOf(mode); error != 0) {
        g_LineError = error;
        return;
    }
    const WorkModeSettings& settings = g_WorkModes[mode];
    const bool current = g_WorkMode >= 0 && g_WorkMode < app::kWorkModeCount;
    // Between two modes of the same kind no reset happens, so offsets the new mode does not set
    // carry over.
    if (current && g_WorkModes[g_WorkMode].kind != settings.kind) {
        LeaveKind(g_WorkModes[g_WorkMode].kind);
        if (g_LineError != 0) return;
    }
    // Set only after leaving has succeeded, and before entering, because the display update and
    // the tilt calculation read g_WorkMode.
    g_WorkMode = mode;
    if (!EnterKind(settings, x, y, a)) WriteDisplayWorkMode(mode);
}
