// The restart preamble: at the restart line a View pass ends, and CNC.TMP brings the
// machine into the state the job had there before the line runs.
//
// Job thread only.
#pragma once

// Writes the preamble for the line in g_LineBuffer and runs it as the next level; its
// last line, "~L100", runs the restart line itself.
void WriteRestartPreamble();
