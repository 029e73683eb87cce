// What the machine's inputs ask of the motion: the stop conditions of the enable inputs
// and the input functions that stop the machine, turned into a motion request.
//
// The input monitor, the jog start and the job start call it; the engine acts on the
// request (InputStopRequest) while a record runs. Plain words: each caller owns its call.
#pragma once

#include <string>

// The 1-based number of the enable entry (stop condition) and of the signal entry
// (input function) that raised the last request; 0 none.
extern int g_InputStopTrigger;
extern int g_InputFunctionTrigger;

// Evaluates the stop conditions (and, when `act` is set, the stopping input functions)
// over the debounced inputs and returns the motion request in force (0 none, 1 stop
// now, 2 stop at the next interruptible point, 3 pause). `act` 0 only marks the axes a
// tripped condition names as needing homing. Always 0 in preview passes and follow-up
// jobs. `forStart` lets a held pause-and-hold input refuse a start.
int CheckInputActions(int forStart, int act);

// The name of what raised the last request: the stop condition's message, else the
// input function's text; empty when neither.
std::string InputActionName();

void ResetInputActions();
