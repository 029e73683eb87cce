// Run control on the shared block's run state and stop request.
#include "motion/run_control.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

#include "data/settings/settings_motion.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

constexpr int kRunNormal = 0;
constexpr int kRunPauseRequested = 1;
constexpr int kRunPausing = 2;
constexpr int kRunResuming = 3;
constexpr int kRunOperatorStop = 4;
constexpr int kRunEndRequested = 7;
constexpr int kRunPaused = 10;
constexpr int kRunPausedOutputsSaved = 11;
constexpr int kRunOperatorWait = 12;
constexpr int kRunInputWait = 14;
constexpr int kStopClear = 3;
constexpr int kLowestStop = 1;
constexpr int kHighestStop = 5;
// QueueRunFlag of a ring a stop code ended.
constexpr int kRunFlagStopped = -3;
// Longest single sleep of WaitWhileRunning, and so about the longest it takes to notice that the
// program is closing.
constexpr auto kDelaySlice = std::chrono::milliseconds(20);

// RunState from -> to in one step under the interrupt lock; true when it was `from`.
bool SwapRunState(int from, int to) {
  if (g_SharedMemory == nullptr) {
    return false;
  }
  return RunUnderInterruptLock([&] {
    if (Load(g_SharedMemory, shm::RunState) != from) {
      return false;
    }
    Store(g_SharedMemory, shm::RunState, to);
    return true;
  });
}

// A snapshot read without the lock. It may be stale by the time the caller acts, so SwapRunState
// tests the state again before changing it.
int RunState() { return g_SharedMemory == nullptr ? kRunNormal : Load(g_SharedMemory, shm::RunState); }

// The runs: written by BeginRun (screen thread) and read by every requester; the held
// stop and the owners of the block's requests change only under the interrupt lock.
std::atomic<int> g_RunSerial{0};
std::atomic<int> g_HeldStopCode{0};
std::atomic<int> g_HeldStopRun{0};
// The run numbers that made the latest stop request and the latest pause or end request;
// DropEarlierRequests compares them with the starting run to tell old requests from its own.
std::atomic<int> g_StopRequestRun{0};
std::atomic<int> g_RunStateRequestRun{0};
// The run whose job thread reads its lines now; 0 between runs.
std::atomic<int> g_ActiveRun{0};

bool Stops(int code) { return code != 0 && code != kStopClear; }

// Sleeps in slices up to a fixed deadline, the last one cut to what is left: 50 ms is slept as
// about 20, 20 and 10. A delay of zero or less returns at once.
void WaitWhileRunning(std::chrono::milliseconds delay) {
  const auto end = std::chrono::steady_clock::now() + delay;
  while (g_AppRunning.load() != 0) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) {
      return;
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kDelaySlice, end - now));
  }
}

}  // namespace

namespace {
// The pause outputs belong to the I/O image's port logic above this layer, which hands
// them in at start-up; until then a pause changes no output.
std::function<void()> g_ApplyPauseOutputs;
std::function<void()> g_RestorePauseOutputs;
}  // namespace

void SetPauseOutputHandlers(std::function<void()> apply, std::function<void()> restore) {
  g_ApplyPauseOutputs = std::move(apply);
  g_RestorePauseOutputs = std::move(restore);
}

const RunControlServices& StandardRunControl() {
  // Built once, but the lambdas look the handlers up at each call, so handlers set after the first
  // use still take effect.
  static const RunControlServices services{[] {
                                             if (g_ApplyPauseOutputs) g_ApplyPauseOutputs();
                                           },
                                           [] {
                                             if (g_RestorePauseOutputs) g_RestorePauseOutputs();
                                           },
                                           WaitWhileRunning};
  return services;
}

bool RequestPause() {
  // Read before the swap, so the request is tagged with the run that was current when it was asked
  // for, not with one numbered meanwhile.
  const int run = g_RunSerial.load();
  if (!SwapRunState(kRunNormal, kRunPauseRequested)) return false;
  g_RunStateRequestRun = run;
  return true;
}

bool RequestDecelStop() {
  const int run = g_RunSerial.load();
  if (!SwapRunState(kRunNormal, kRunEndRequested)) return false;
  g_RunStateRequestRun = run;
  return true;
}

bool IsPaused(const RunControlServices& services) {
  // Only one caller can win this swap, so the outputs are applied once per pause however often or
  // from however many threads this is polled. They are applied after the lock is released.
  if (SwapRunState(kRunPaused, kRunPausedOutputsSaved)) {
    services.applyPauseOutputs();
  }
  // The operator wait (12) and the input wait (14) also lie at or above 10 and answer true here.
  return RunState() >= kRunPaused;
}

bool BeginResumeFromPause(const RunControlServices& services) {
  if (RunState() != kRunPausedOutputsSaved) {
    return false;
  }
  services.restorePauseOutputs();
  return true;
}

void CompleteResumeFromPause() { SwapRunState(kRunPausedOutputsSaved, kRunResuming); }

void ResumeFromPause(const RunControlServices& services) {
  if (!BeginResumeFromPause(services)) {
    return;
  }
  // The delay is in milliseconds; zero or less resumes without waiting.
  if (g_ContinueDelay > 0) {
    services.waitContinueDelay(std::chrono::milliseconds(g_ContinueDelay));
  }
  CompleteResumeFromPause();
}

bool IsDwellWaiting() { return RunState() == kRunOperatorWait; }

bool IsInputWaiting() { return RunState() == kRunInputWait; }

void ClearRunState() {
  if (g_SharedMemory != nullptr) {
    LockedStore(g_SharedMemory, shm::StopRequest, kStopClear);
  }
}

void RequestStop(int code) {
  if (g_SharedMemory == nullptr || code < kLowestStop || code > kHighestStop) {
    return;
  }
  const int run = g_RunSerial.load();
  RunUnderInterruptLock([&] {
    // The test for run 0 matters: before the first BeginRun both the serial and g_ActiveRun are 0,
    // and the equality alone would take that for a run reading its lines.
    if (Load(g_SharedMemory, shm::QueueRunFlag) > 0 || (run != 0 && g_ActiveRun.load() == run)) {
      // An equal or weaker code is dropped: while the engine handles 3, only 4 and 5 get through.
      if (code > Load(g_SharedMemory, shm::StopCodeActive)) {
        Store(g_SharedMemory, shm::StopRequest, code);
        g_StopRequestRun = run;
      }
      return;
    }
    // Within one run only a stronger code replaces the held one; for another run any code does.
    // With 2 held for run 4, a 1 for run 4 changes nothing, but a 1 for run 5 takes its place.
    if (g_HeldStopRun.load() != run || code > g_HeldStopCode.load()) {
      g_HeldStopCode = code;
      g_HeldStopRun = run;
    }
  });
}

// The first run gets number 1, which leaves 0 free to mean no run.
int BeginRun() { return ++g_RunSerial; }

void EndRunLines(int run) {
  int expected = run;
  // Clears the active run only if it is still this one, so a run that ends late can't switch off a
  // newer run's reading state.
  g_ActiveRun.compare_exchange_strong(expected, 0);
}

int CurrentRun() { return g_RunSerial.load(); }

void DropEarlierRequests(int run) {
  g_ActiveRun = run;
  if (g_SharedMemory == nullptr) {
    g_HeldStopCode = 0;
    return;
  }
  RunUnderInterruptLock([&] {
    // A ring marked ended before this run read a line was ended for an earlier run.
    if (Load(g_SharedMemory, shm::QueueRunFlag) < 0) {
      // The old stop code goes together with the flag; left behind, it would make StopAskedForRun
      // report a stop and RequestStop refuse weaker codes.
      Store(g_SharedMemory, shm::QueueRunFlag, 0);
      Store(g_SharedMemory, shm::StopCodeActive, 0);
    }
    // A stop already held for this very run is kept for TakeHeldStop.
    if (g_HeldStopRun.load() != run) g_HeldStopCode = 0;
    // ClearRunState records no owner, so a 3 it left here is dropped too unless this run made the
    // last recorded stop request.
    if (g_StopRequestRun.load() != run && Load(g_SharedMemory, shm::StopRequest) != 0) {
      Store(g_SharedMemory, shm::StopRequest, 0);
    }
    const int state = Load(g_SharedMemory, shm::RunState);
    // Only the two states that are still mere requests go back to normal; a pause under way or a
    // wait is left as it stands.
    if (g_RunStateRequestRun.load() != run && (state == kRunPauseRequested || state == kRunEndRequested)) {
      Store(g_SharedMemory, shm::RunState, kRunNormal);
    }
  });
}

bool TakeHeldStop(int run) {
  // A cheap look without the lock, as this is asked at each step; the exchange below decides, so
  // two callers can't both take one stop.
  if (g_HeldStopCode.load() == 0 || g_SharedMemory == nullptr) return false;
  return RunUnderInterruptLock([&] {
    const int code = g_HeldStopCode.exchange(0);
    // The exchange has already emptied the slot, so a stop for another run is lost here, not put
    // back.
    if (code == 0 || g_HeldStopRun.load() != run) return false;
    if (Load(g_SharedMemory, shm::QueueRunFlag) > 0) {
      // When the engine already handles an equal or stronger code nothing is written, yet the
      // answer is still true.
      if (code > Load(g_SharedMemory, shm::StopCodeActive)) {
        Store(g_SharedMemory, shm::StopRequest, code);
        g_StopRequestRun = run;
      }
    } else {
      Store(g_SharedMemory, shm::QueueRunFlag, kRunFlagStopped);
      Store(g_SharedMemory, shm::StopCodeActive, code);
    }
    return true;
  });
}

bool StopAskedForRun() {
  if (g_HeldStopCode.load() != 0 && g_HeldStopRun.load() == g_RunSerial.load()) return true;
  if (g_SharedMemory == nullptr) return false;
  return RunUnderInterruptLock([] {
    return Stops(Load(g_SharedMemory, shm::StopRequest)) || Stops(Load(g_SharedMemory, shm::StopCodeActive));
  });
}

// Touches only this module's own numbers; requests already written to the shared block stay there.
void ResetRunRequests() {
  g_RunSerial = 0;
  g_HeldStopCode = 0;
  g_HeldStopRun = 0;
  g_StopRequestRun = 0;
  g_RunStateRequestRun = 0;
  g_ActiveRun = 0;
}

int GetRunStatus() {
  // A zero flag means idle whatever RunState holds; a ring marked ended (-3) is not zero and is
  // still reported by its RunState.
  if (g_SharedMemory == nullptr || Load(g_SharedMemory, shm::QueueRunFlag) == 0) {
    return 0;
  }
  switch (RunState()) {
    case kRunNormal: return 1;
    case kRunPauseRequested:
    case kRunPausing:
    case kRunPaused: return 2;
    case kRunPausedOutputsSaved: return 3;
    case kRunResuming:
    case kRunOperatorStop: return 4;
    case kRunOperatorWait: return 5;
    // Among others the end request (7) and the input wait (14) come out as -1.
    default: return -1;
  }
}
