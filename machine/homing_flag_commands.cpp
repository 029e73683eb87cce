// The homing requirement flags: the move transform's g_HomingPending (also called
// g_AxisNeedsHome), the job-end marks g_HomingSecond (also called
// g_HomingRequiredAtJobEnd) that the job-end handler turns into requirements, and the
// suspension of the check until the end of the current file.
#include "machine/homing_flag_commands.h"

#include <algorithm>

#include "data/settings/settings.h"
#include "data/settings/settings_runtime.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/axis_arguments.h"
#include "machine/deferred_stage.h"
#include "motion/display/display_writers.h"
#include "motion/move_transform.h"

namespace {

// Sets every named axis's flag in `flags` to `value`, or every axis's when none is named.
void HomingFlagCommand(char* text, const char* prefix, int (&flags)[app::kMaxAxes], int value) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (ParseStageDue(text, prefix)) ParseAxisArguments(text, "", interp::kAxisArgumentSlots);
        return;
    }
    if (IsCommandDeferred() || g_PreviewMode.load() != 0) return;
    const bool anyNamed = AnyAxisValue();
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        if (!anyNamed || Given(g_CommandValues[axis])) flags[axis] = value;
    }
    WriteDisplayLocalOffsets();
}

}  // namespace

void CmdL29(char* text) { HomingFlagCommand(text, "l29$", g_HomingPending, 0); }
void CmdL29_2(char* text) { HomingFlagCommand(text, "l29.2$", g_HomingPending, 1); }
void CmdL29_3(char* text) { HomingFlagCommand(text, "l29.3$", g_HomingSecond, 1); }
void CmdL29_4(char* text) { HomingFlagCommand(text, "l29.4$", g_HomingSecond, 0); }

void CmdL29_1(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseStageDue(text, "l29.1$");
        return;
    }
    if (IsCommandDeferred() || g_PreviewMode.load() != 0) return;
    g_HomingCheckSuspended = 1;
}
