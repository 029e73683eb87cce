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
// Stop code 1 to 5 for the run the request belongs to (below). While a run is in the
// ring or its job thread reads its lines, StopRequest = code when the code is above
// StopCodeActive. Between runs (a run numbered but not yet reading, a run writing its
// end), the stop is held for its run instead: an idle engine would mark the ring ended
// for whichever run came next, or for none, so that no run could start any more.
void RequestStop(int code);

// Runs and the requests that belong to them. Every job thread's run is numbered when it
// is started; a stop, pause or end request belongs to the run numbered last when it was
// made. A run takes the stop held for it at its next step; when a run starts, what was
// asked of an earlier run (a held stop, a pause or end the engine has not taken yet) is
// dropped, so it never ends or holds the new one.
// A new run's number; the caller starts the run's job thread with it.
int BeginRun();
int CurrentRun();
// At the start of run `run`: drops the requests made for earlier runs (a ring still
// marked ended among them); the run reads its lines from here.
void DropEarlierRequests(int run);
// Run `run` has read its last line: stops asked for from here on are held, not written.
void EndRunLines(int run);
// The stop held for `run` reaches it: StopRequest while its ring runs, else the ring is
// marked ended by that stop code (QueueRunFlag -3, StopCodeActive = code) so the run ends
// as stopped at its next step. True when there was one; a stop held for another run is
// dropped.
bool TakeHeldStop(int run);
// A stop (any code but 3) is asked for the current run: held, requested or being handled.
bool StopAskedForRun();
// Puts the run numbers and the held stop back to their start values.
void ResetRunRequests();
// 0 idle, 1 running, 2 pausing, 3 paused, 4 ramping, 5 waiting for the operator, -1 other.
int GetRunStatus();
