// Puts every piece of process state that a start-up and a run touch back to process
// start, so one process can bring the controller up again: the trace tool between its
// traces, the start-up and screen tests between their cases.
#pragma once

void ResetControllerState();
