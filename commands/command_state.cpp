// ResetCommandState over the interpreter and its handlers.
#include "commands/command_state.h"

#include "commands/cutter_comp.h"
#include "commands/modal_commands.h"
#include "motion/speed/corner_command.h"
#include "commands/program_flow.h"
#include "commands/prompt_commands.h"
#include "interp/state.h"

// Resets the interpreter first, then what the handlers keep for themselves; moves still held by
// cutter compensation are dropped, not given back.
void ResetCommandState() {
    ResetInterpState();
    g_CornerHighSaved = 0;
    ResetProgramFlow();
    ResetPromptCommands();
    ResetCutterComp();
}
