// The values the display writers show, read from their owners' state.
#include "motion/display/display_inputs.h"

#include "data/settings/current_tools.h"
#include "data/state/machine_busy.h"
#include "data/settings/settings.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_workmodes.h"
#include "interp/motion_codes.h"
#include "motion/display/display_state.h"
#include "motion/feed_rate.h"
#include "motion/record_writers.h"
#include "motion/move_transform.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

// Answers each question of the display writers with a fresh read of the machine's globals or the
// shared block, and changes nothing. Axis, slot and changer arguments are checked before they
// index a table; a bad one yields 0, false or a blank, so callers can loop without their own range
// checks.
bool ValidAxis(int axis) { return axis >= 0 && axis < kDisplayAxes; }

}  // namespace

int DisplayAxisCount() { return GetAxisCount(); }

// The null and range tests must stay ahead of the load, which uses both the block and the index.
bool DisplayAxisPresent(int axis) {
    return g_SharedMemory != nullptr && ValidAxis(axis) &&
           Load(g_SharedMemory, shm::AxisPresent, axis) != 0;
}

bool DisplayVectorLaser() {
    return g_SharedMemory != nullptr && Load(g_SharedMemory, shm::VectorLaserEnabled) != 0;
}

bool DisplayPathDrawingOn() { return g_GraphicsEnabled != 0; }

float DisplayLocalOffset(int axis) { return ValidAxis(axis) ? g_LocalOffset[axis] : 0.0f; }
float DisplayWorkOffset(int axis) { return ValidAxis(axis) ? g_WorkOffset[axis] : 0.0f; }
int DisplayWorkMode() { return g_WorkMode; }
char DisplayDistanceMode() { return g_DistanceMode; }

// Either value alone is enough: factor 1 with centre 5 counts as scaled, and only centre 0 with
// factor 1 does not.
bool DisplayAxisScaled(int axis) {
    return ValidAxis(axis) && (g_ScaleCentre[axis] != 0.0f || g_ScaleFactor[axis] != 1.0f);
}

int DisplaySpindleSpeed() { return g_SpindleSpeed; }

bool DisplayToolChangerPresent(int changer) {
    if (changer == 0) return g_ToolChanger1Present != 0;
    if (changer == 1) return g_ToolChanger2Present != 0;
    return false;
}

int DisplayCurrentTool(int changer) {
    return changer >= 0 && changer < app::kChangerCount ? g_CurrentTool[changer] : 0;
}

int DisplayMotionMode() { return GetMotionMode(); }

int DisplayLaserState() { return g_LaserMode; }

// Both indexes are checked because the table has one row per feed mode and one column per axis.
float DisplayStoredFeed(int slot, int axis) {
    if (slot < 0 || slot >= motion::kFeedModeRows || !ValidAxis(axis)) return 0.0f;
    return g_StoredAxisFeed[slot][axis];
}

// A slot shows the letter the remap or a slave gave it; its own before start-up set any.
char DisplayShownAxisLetter(int axis) {
    if (!ValidAxis(axis)) return ' ';
    return g_AxisLettersShown[axis] != '\0' ? g_AxisLettersShown[axis] : g_AxisLetters[axis];
}
// Compares the letter after the fallback, so an axis with no shown letter yet compares equal to
// itself and is not mapped. Own letter Y shown as A gives true.
bool DisplayAxisLetterMapped(int axis) {
    return ValidAxis(axis) && DisplayShownAxisLetter(axis) != g_AxisLetters[axis];
}

bool DisplayLineTextOn() { return g_LineTextOn != 0; }
