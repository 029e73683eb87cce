// Reset of the command handlers' state together with the interpreter's.
#pragma once

// ResetInterpState, then the handlers' own state (the saved corner term, the call stack
// of program flow, the prompts' answers, cutter compensation).
void ResetCommandState();
