// The job thread: one job's whole life, from the start checks to the follow-up it asks
// the screen for with UM_JOB_ENDED.
#pragma once

#include <atomic>
#include <string>

#include "data/state/run_state.h"

// Set by the end of a job that failed with a line error or was stopped; cleared at the
// start of the next one.
extern std::atomic<int> g_JobErrorFlag;
extern std::atomic<int> g_JobAbortFlag;
// The operator closed the main window while the job ran: its end asks the view to close.
extern std::atomic<int> g_QuitDuringJob;
// The view's repeat request: the job's end asks it to post the run command again.
extern std::atomic<int> g_RepeatRequest;

// The pause of the job thread's waits (ring full, deferred command, ring running out, the
// replay catching up): a 1 ms sleep. Tests replace it with a step of a virtual clock.
using JobThreadPauseFunction = void (*)();
extern JobThreadPauseFunction g_JobThreadPause;

// Starts a job thread for `jobText` (a file name or a command line) and keeps it in
// g_JobThread. A thread still running from an earlier start is handed to the new one,
// which waits for it to end before its job begins, so jobs never overlap and the caller
// never waits.
void StartJobThread(const std::string& jobText);

// Waits for the kept job thread to end and drops it; nothing when there is none. The
// view calls it on UM_JOB_ENDED and at close (after g_AppRunning dropped, which ends
// every wait of the job at once).
void JoinJobThread();

// The whole job on the calling thread, as run `run` (BeginRun; 0: the run numbered last):
// returns -2 when it could not start (the program is closing), else 0.
int JobThreadProc(const std::string& jobText, int run = 0);

// Repeats the job step until the job is over or the program closes, taking the stops held
// for `run` (0: the run numbered last); the last line read.
std::string JobLoop(const std::string& jobText, int run = 0);
// Waits until the engine has run the ring empty; 0 when the program closes first.
int WaitMotionDone();

// What the simulation result page shows of the last simulating pass.
struct SimulationResult {
    int lineCount = 0;
    std::string lastLine;  // the last line read, for a file job
    std::string fileName;  // the file of the level that read it
    std::string errorText; // the error the pass ended with; empty without one
};
// After a simulating pass (mode 3): notice 22 when `error` is set, else 21; keeps the
// result for the view and posts the command that shows it. Nothing for other modes.
void PostSimulationResult(int mode, int error, const SimulationResult& result);
// The result the last simulating pass kept; any thread.
SimulationResult LastSimulationResult();

// The follow-up code the end of a job posts; inputs as the job's end saw them.
struct JobEndFacts {
    int runFlag = 0;
    int error = 0;
    int stopCode = 0;
    bool aborted = false;
    bool errorReported = false;
    bool preview = false;
    bool continuousJog = false;
};
int ChooseFollowUp(const JobEndFacts& facts);

// A job that ended without error or stop: the production job's run counted (in a real
// run), its completion box, its text back into the command line; without a production
// job, the run of the counted file counted.
void CountNormalJobEnd(bool realRun, bool fileJob, const std::string& jobText);

void ResetJobThread();
