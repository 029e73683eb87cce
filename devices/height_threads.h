// Starting and ending the two height-control threads. The view starts them once after
// its window exists (its table of worker threads); they end when the program's
// keep-running flag drops, or when StopHeightControlThreads asks them to.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

// The thread objects while they exist.
extern std::thread g_ThcControlThread;
extern std::thread g_LhcControlThread;
extern std::atomic<int> g_HeightThreadsStop;

// Starts THCControlThread when "THC=" (or the screen layout) wants the torch height
// panel; false when it is not wanted or runs already.
bool StartThcControlThread();
// Starts LHCControlThread when "LHC=" configured laser height control; false when not
// configured or running already.
bool StartLhcControlThread();

// Whether the threads were asked to end.
bool HeightThreadsStopping();

// Asks both threads to end, waits up to `bound` for each alive flag and joins each
// thread that ended. False when one did not end in time; it is left running.
bool StopHeightControlThreads(std::chrono::milliseconds bound);
