// The worker that opens the probe's set-up dialog when a job asks for it (L700.3 D), so
// the job thread goes on while the dialog is open.
#pragma once

#include <chrono>

// The thread procedure: polls the request every millisecond until the program's
// keep-running flag drops or StopLaserScanThread asks it to end. Returns 0.
int LaserScanThread();

// Starts the worker when "LASERSCAN=" enabled the probe; false when not enabled or
// running already.
bool StartLaserScanThread();
// Asks the worker to end and waits up to `bound` for it; false when it did not end in
// time (a dialog still open), and it is left running.
bool StopLaserScanThread(std::chrono::milliseconds bound);
