// The outputs of a paused machine: each output's pause mode (keep, off, on) applied when
// the pause takes hold, and the states from before put back on resume.
#pragma once

// For every port with an output that changes in a pause: saves its images, applies the
// pause masks and writes the port. Once per pause (run control's 10 -> 11 step).
void ApplyPauseOutputs();
// Puts the saved images of those ports back, the pending image with them, and writes the
// ports. Before the resume lets motion go on.
void RestorePauseOutputs();
