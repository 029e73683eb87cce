// What the job runner's peek at the line after the one it just read found: where the
// next move goes and whether the line just read ends a run of motion lines.
//
// Written by the job runner as it reads each line, read by the handlers of that line.
// Job thread only.
#pragma once

// The next line's targets of the first two axis slots (1e8 not given), and its distance
// mode prefix: 'Z' for L90, '[' for L91, 0 for none.
extern float g_NextMoveTarget[2];
extern char g_NextDistanceMode;
// 0 exactly when the line just read is a motion line and the next one is not (the end of
// a cut); 1 otherwise, and whenever no peek ran.
extern int g_NextLineIsMotion;

// Set by the torch-on command when the end of a cut matters (an early torch-off is
// armed): while the torch is on, the runner then peeks for the end of each cut.
extern int g_TorchNextLineTest;

// Every peek result back to "nothing found" (targets unset, no prefix, motion follows)
// and the torch's test off.
void ResetNextLinePeek();
