// The restart's resume and the line-text switch.
#include "machine/run_mode_commands.h"

#include <cstring>

#include "data/settings/settings_runtime.h"
#include "data/state/job_levels.h"
#include "interp/command_protocol.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "motion/display/display_state.h"
#include "motion/display/display_writers.h"
#include "motion/move_target.h"
#include "motion/restart_preamble.h"

void CmdL100(char* text) {
    if (g_RestartPreamble == 0) {
        CancelExecuteStage();
        return;
    }
    RequestExecuteStage();
    if (text != nullptr) {
        ParseStageDue(text, "l100$");
        return;
    }
    if (IsCommandDeferred()) return;
    g_MotionMode = g_RestartSaved.motionMode;
    g_DistanceMode = g_RestartSaved.distanceMode;
    g_MoveKind = g_RestartSaved.moveKind;
    WriteDisplayAll();
    std::memcpy(g_LineBuffer, g_RestartSaved.line, sizeof g_LineBuffer);
    g_LineBuffer[sizeof g_LineBuffer - 1] = '\0';
    // The restart line is the job's own again: the path view records and draws its move.
    g_RestartPreamble = 0;
    ExecuteLine(0);
}

void CmdL910(char*) {
    CancelExecuteStage();
    g_LineTextOn = 0;
}

void CmdL911(char*) {
    CancelExecuteStage();
    g_LineTextOn = 1;
}
