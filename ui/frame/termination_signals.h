// SIGTERM and SIGINT turned into a readable pipe, so the screen's event loop handles them
// like any other event instead of inside a signal handler.
#pragma once

// Installs the handlers; returns the pipe's read end, or -1 when it could not be made.
int StartWatchingTerminationSignals();
// Takes one signal from the pipe; true when there was one. Never blocks.
bool TakeTerminationSignal();
// Puts the default handlers back and closes the pipe.
void StopWatchingTerminationSignals();
