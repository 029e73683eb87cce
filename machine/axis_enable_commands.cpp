// L300 and L301 set the block's per-axis enable flags (AxisPresent), which the move
// executor reads for every target.
#include "machine/axis_enable_commands.h"

#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/axis_arguments.h"
#include "interp/state.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

void SetNamedAxesEnabled(char* text, int enabled) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseAxisArguments(text, "", interp::kAxisArgumentSlots);
        return;
    }
    if (g_PreviewMode.load() != 0 || g_SharedMemory == nullptr) return;
    const int axes = GetAxisCount();
    for (int axis = 0; axis < axes && axis < interp::kAxisArgumentSlots; ++axis) {
        if (Given(g_CommandValues[axis])) Store(g_SharedMemory, shm::AxisPresent, axis, enabled);
    }
}

}  // namespace

void CmdL300(char* text) { SetNamedAxesEnabled(text, 0); }
void CmdL301(char* text) { SetNamedAxesEnabled(text, 1); }
