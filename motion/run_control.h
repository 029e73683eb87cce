// Run control: the controller's side of pause, resume and stop.
//
// The controller never ramps motion itself; it writes a request into the shared block and
// the plug-in's engine does the rest at interrupt time. Every transition the controller
// makes (RunState 0 -> 1, 0 -> 7, 10 -> 11, 11 -> 3) is one compare-and-set under the
// interrupt lock, so a transition the engine makes at the same moment (0 -> 12 or 14 at a
// wait record, 0 -> 1 on an input's pause) is never overwritten. StopRequest is written
// under the lock too, and only with a code above the one the engine is handling, so a
// stronger stop is never weakened. Callable from any controller thread; never from code
// that already holds the interrupt lock. Without a shared block (no card link) nothing
// is requested and every test answers as for an idle machine.
#pragma once

#include <chrono>
#include <functional>

// What run control needs from outside the shared block: the pause outputs of the I/O
// image, and the wait before motion resumes. Tests pass their own.
struct RunControlServices {
  std::function<void()> applyPauseOutputs;    // save every port's image, apply the pause masks
  std::function<void()> restorePauseOutputs;  // put the images saved at the pause back
  std::function<void(std::chrono::milliseconds)> waitContinueDelay;
};

// The program's services: the pause outputs of the I/O image, and a wait on the steady
// clock that ends early when the program closes.
const RunControlServices& StandardRunControl();
// The I/O image's pause outputs for the program's services; empty handlers change none.
void SetPauseOutputHandlers(std::function<void()> apply, std::function<void()> restore);

// RunState 0 -> 1; false, with nothing changed, in any other state.
bool RequestPause();
// RunState 0 -> 7 (ramp down and end the run); false in any other state.
bool RequestDecelStop();
// RunState 10 -> 11 once, applying the pause outputs; true while RunState is 10 or more.
bool IsPaused(const RunControlServices& services = StandardRunControl());
// Only from RunState 11: restores the outputs, waits CONTDELAY, then RunState 11 -> 3.
// A stop that ended the pause meanwhile is left alone.
void ResumeFromPause(const RunControlServices& services = StandardRunControl());
// ResumeFromPause in two halves, for a caller that waits the delay itself: the first
// restores the outputs and answers whether there is a pause to resume (RunState 11); the
// second makes RunState 11 -> 3.
bool BeginResumeFromPause(const RunControlServices& services = StandardRunControl());
void CompleteResumeFromPause();
bool IsDwellWaiting();  // RunState 12: a wait for the operator runs
bool IsInputWaiting();  // RunState 14: a wait for inputs runs
// StopRequest 3, unconditionally: ends an operator wait and any hold.
void ClearRunState();
// StopRequest = code (1 to 5) when the code is above StopCodeActive.
void RequestStop(int code);
// 0 idle, 1 running, 2 pausing, 3 paused, 4 ramping, 5 waiting for the operator, -1 other.
int GetRunStatus();
