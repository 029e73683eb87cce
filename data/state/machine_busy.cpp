// The busy test and the axis count, read from the shared block and the run flags.
#include "data/state/machine_busy.h"

#include <algorithm>

#include "data/shared/shared_fields.h"
#include "data/state/run_state.h"

bool IsMachineBusy() {
    const AppDriverSharedMemory* block = g_SharedMemory;
    const bool ringRuns = block != nullptr && Load(block, shm::QueueRunFlag) != 0;
    return ringRuns || g_JogContinuous.load() != 0 || g_PreviewMode.load() != 0 ||
           g_JobThread.load() != nullptr;
}

int GetAxisCount() {
    const AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr) return 0;
    constexpr int kAxisSlots = std::extent_v<decltype(AppDriverSharedMemory::AxisPresent)>;
    return std::clamp(Load(block, shm::AxisCount), 0, kAxisSlots);
}
