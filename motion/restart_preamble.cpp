// The restart preamble's flag and saved state.
#include "motion/restart_preamble.h"

int g_RestartPreamble = 0;
RestartSavedState g_RestartSaved;

void ResetRestartPreamble() {
    g_RestartPreamble = 0;
    g_RestartSaved = {};
}
