// The jog mode and the rapid mode the operator selects with the panel's buttons, the
// Transit and Jog menus and the pendant. Screen thread.
#pragma once

#include "data/state/job_mode.h"

namespace uicore {

// The machine's one jog mode (L310 reads it): the panel's buttons and the menus set it.
using ::g_JogMode;
// The step of the current step mode.
extern float g_JogStep;
// The menu check flags of modes 1 to 8 (one set at a time).
extern int g_JogMenuChecks[8];

// A jog-mode button pressed: its number becomes the jog mode and its check flag the one
// set; modes 1 to 4 and 8 set the step (8: the number in the caption).
void OnJogModeButton(int number, const char* caption);
// A rapid-mode button pressed while idle: the rapid fraction of modes 1 to 5, then every
// axis's rapid rate worked out again with it.
void OnRapidModeButton(int number);

// The jog mode a Transit or Jog menu command (32781 to 32788) selects; 0 for others.
int JogModeOfMenuCommand(int command);

void ResetJogModes();

}  // namespace uicore
