// The touch-off commands: L82 sets the probe axis's local offset from a touched surface,
// L82.3 measures a reference surface, L82.1 the tool against it, L82.2 the tool again
// after a change. Each runs as a chain of steps (descent, retract, evaluation) through
// the deferred command.
#pragma once

void CmdL82(char* text);
void CmdL82_1(char* text);
void CmdL82_2(char* text);
void CmdL82_3(char* text);
