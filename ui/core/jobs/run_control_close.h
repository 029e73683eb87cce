// The waits for the program's threads when the main window closes or a job's end is
// handled: 1 ms sleeps on the threads' alive flags, each bounded so a stuck thread never
// keeps the screen from going on.
#pragma once

#include <atomic>

namespace uicore {

// How long one alive flag is waited for, in 1 ms slices.
inline constexpr int kAliveWaitSlices = 5000;

// Sleeps 1 ms at a time until `alive` is clear; false when `slices` ran out first.
bool WaitForAliveFlag(const std::atomic<int>& alive, int slices = kAliveWaitSlices);

// At close, once the keep-running flag has dropped: waits for the job thread and every
// worker thread to clear its alive flag, in the order the threads depend on each other,
// then ends the job thread. False when a thread did not stop in time.
bool WaitForThreadsAtClose();

}  // namespace uicore
