// The one-line distance overrides L90 and L91, which generated chord and knife lines
// carry so that they reach the same points under G90 and G91 alike.
#include "machine/distance_commands.h"

#include "data/settings/settings_runtime.h"
#include "interp/command_protocol.h"
#include "motion/move_transform.h"

void CmdL90(char*) {
    CancelExecuteStage();
    g_DistanceModeOnce = app::kDistanceAbsolute;
}

void CmdL91(char*) {
    CancelExecuteStage();
    g_DistanceModeOnce = app::kDistanceIncremental;
}
