// ResetCommandState over the interpreter and its handlers.
#include "interp/commands/command_state.h"

#include "interp/commands/cutter_comp.h"
#include "interp/commands/modal_commands.h"
#include "motion/speed/corner_command.h"
#include "interp/commands/program_flow.h"
#include "interp/commands/prompt_commands.h"
#include "interp/state.h"

// Resets the shared interpreter state first, then g_CornerHighSaved and the state behind the
// program flow, prompt and cutter compensation handlers, in one call.
void ResetCommandState() {
    ResetInterpState();
    g_CornerHighSaved = 0;
    ResetProgramFlow();
    ResetPromptCommands();
    ResetCutterComp();
}
