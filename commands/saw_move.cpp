// The rotating saw's retract, turn, plunge and cut.
#include "commands/saw_move.h"

#include <cmath>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/state/axis_positions.h"
#include "interp/command_values.h"
#include "commands/motion_steps.h"
#include "interp/motion_codes.h"
#include "interp/state.h"
#include "motion/feed_rate.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/work_modes.h"

namespace {

constexpr int kVerticalSlot = 2;
// The saw's work mode (G55).
constexpr int kSawWorkMode = 1;
constexpr float kSameSpot = 0.0001f;

// At 120 with a work offset of 100 and a local offset of 15, the program coordinate is 5; CmdG92
// solves the same sum for the local offset.
float ProgramCoordinate(int slot) { return g_AxisPosition[slot] - g_WorkOffset[slot] - g_LocalOffset[slot]; }

bool Incremental() {
    // A mode set for one line wins over the lasting one; 0 means none is set.
    if (g_DistanceModeOnce != 0) return g_DistanceModeOnce == app::kDistanceIncremental;
    return g_DistanceMode == app::kDistanceIncremental;
}

// The line's word for `slot` as an absolute program coordinate; a missing word stays.
float AbsoluteTarget(int slot, bool incremental) {
    const float value = g_CommandValues[slot];
    const float here = ProgramCoordinate(slot);
    if (!Given(value)) return here;
    return incremental ? here + value : value;
}

void RunMove(int moveKind, int feedMode, int offsets) {
    g_MoveKind = moveKind;
    RestoreStoredRates(feedMode);
    if (feedMode == motion::kFeedNormal) ApplyLineFeed(feedMode);
    g_DistanceModeOnce = app::kDistanceAbsolute;
    ExecuteMove(offsets, offsets, offsets);
    // Without this the cut would carry the Z target of the plunge along.
    ClearAxisTargets();
}

}  // namespace

void RetractShiftMove() {
    if (!Given(g_CommandValues[0]) && !Given(g_CommandValues[1])) return;
    const bool incremental = Incremental();
    // All three targets are fixed before anything moves: the retract changes the Z position and
    // the work mode shifts the offsets, so relative words worked out later would end elsewhere.
    // Without a Z word, the plunge returns to the height the saw had before the retract.
    const float x = AbsoluteTarget(0, incremental);
    const float y = AbsoluteTarget(1, incremental);
    const float z = AbsoluteTarget(kVerticalSlot, incremental);
    if (std::fabs(x - ProgramCoordinate(0)) < kSameSpot && std::fabs(y - ProgramCoordinate(1)) < kSameSpot) return;
    const char distanceMode = g_DistanceMode;
    g_DistanceMode = app::kDistanceAbsolute;
    ClearAxisTargets();
    // The offsets are added here because RunMove is given 0 for them; the two feed moves pass 1
    // and use plain program coordinates.
    SetAxisTarget(kVerticalSlot, g_SawSafeHeight + g_WorkOffset[kVerticalSlot] + g_LocalOffset[kVerticalSlot]);
    RunMove(interp::kCodeG0, motion::kFeedRapid, 0);
    if (g_LineError == 0) SelectWorkMode(kSawWorkMode, x, y, interp::kUnsetValue, interp::kUnsetValue);
    if (g_LineError == 0) {
        // The work mode's own moves leave their targets behind.
        ClearAxisTargets();
        SetAxisTarget(kVerticalSlot, z);
        RunMove(interp::kCodeG1, motion::kFeedNormal, 1);
    }
    if (g_LineError == 0) {
        SetAxisTarget(0, x);
        SetAxisTarget(1, y);
        RunMove(interp::kCodeG1, motion::kFeedNormal, 1);
    }
    // Reached after an error too, since the steps above are skipped and do not return, so the
    // lasting distance mode is put back either way.
    g_DistanceMode = distanceMode;
    g_DistanceModeOnce = 0;
}
