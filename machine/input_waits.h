// Waits and tests on the machine's inputs, in step with the motion: a program line builds
// the condition, a wait record carries it to the engine, and the input monitor ends the
// wait once the debounced inputs meet it.
#pragma once

// Adds input `input` (1 to the configured input count) to the condition the current line
// builds: it must read active when `on` is 1, inactive otherwise. Ignored in Simulate and
// View passes and for numbers out of range.
void AddWaitInput(int input, int on);

// Queues the line's condition as an interruptible wait record (mode 1: the machine holds
// there until the condition is met); nothing when the line named no input.
void QueueInputWait();
// The same as a test (mode 2): the machine stops at the record only long enough for the
// monitor to read the inputs once, and the job reads no further line until the engine
// has reached it, so the result can decide whether the next line runs.
void QueueInputTest();

// Input monitor, while the run state shows a wait for inputs: 1 when the reached wait
// has ended (a wait whose condition is met, or any test, whose result it stores as the
// runner's skip of the next line), else 0.
int CheckInputWaitCondition();

// Ends the reached wait: its condition cleared and the engine told to go on. What the
// monitor's report of an ended wait makes the screen do.
void ReleaseInputWait();
