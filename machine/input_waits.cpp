// Input waits and tests: the condition in the shared block, the wait record, its release.
#include "machine/input_waits.h"

#include <cstdint>

#include "commands/motion_commands.h"
#include "interp/state.h"
#include "motion/move_target.h"
#include "motion/run_control.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/interrupt_lock.h"

namespace {

constexpr std::uint8_t kWaitUntilMet = 1;
constexpr std::uint8_t kTestOnce = 2;

void QueueCondition(std::uint8_t mode) {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr || Load(block, shm::WaitInputMask) == 0) return;
    // An unset dwell time makes the record a wait on the inputs rather than a dwell.
    g_MoveTarget[motion::kTargetDwell] = interp::kUnsetValue;
    Store(block, shm::WaitActive, mode);
    QueueDwellOrWait();
}

// Whether every input of the reached condition is in its wanted state.
bool ConditionMet(std::uint64_t mask, std::uint64_t wanted) {
    const int inputs = Load(g_SharedMemory, shm::InputCount);
    for (int j = 0; j < inputs && j < 64; ++j) {
        const std::uint64_t bit = std::uint64_t{1} << j;
        if ((mask & bit) == 0) continue;
        const bool active = LockedLoad(g_SharedMemory, shm::InputState, j) == 1;
        if (active != ((wanted & bit) != 0)) return false;
    }
    return true;
}

}  // namespace

void AddWaitInput(int input, int on) {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr || g_PreviewMode.load() != 0) return;
    if (input < 1 || input > Load(block, shm::InputCount)) return;
    const std::int64_t bit = std::int64_t{1} << (input - 1);
    Store(block, shm::WaitInputMask, Load(block, shm::WaitInputMask) | bit);
    if (on == 1) Store(block, shm::WaitInputWanted, Load(block, shm::WaitInputWanted) | bit);
}

void QueueInputWait() { QueueCondition(kWaitUntilMet); }

void QueueInputTest() {
    if (g_SharedMemory == nullptr || Load(g_SharedMemory, shm::WaitInputMask) == 0) return;
    QueueCondition(kTestOnce);
    // An empty deferred command: the runner synchronises with the engine before it reads
    // the line the test decides on.
    StoreText(g_SharedMemory, shm::DeferredCommandText, "");
    Store(g_SharedMemory, shm::DeferredState, 1);
}

int CheckInputWaitCondition() {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr) return 0;
    const auto mask = static_cast<std::uint64_t>(LockedLoad(block, shm::ConditionMask));
    if (mask == 0) return 0;
    const auto wanted = static_cast<std::uint64_t>(LockedLoad(block, shm::ConditionWanted));
    const bool met = ConditionMet(mask, wanted);
    switch (LockedLoad(block, shm::ConditionMode)) {
        case kWaitUntilMet: return met ? 1 : 0;
        case kTestOnce: Store(block, shm::ConditionResult, static_cast<std::uint8_t>(met ? 0 : 1)); return 1;
        default: return 0;
    }
}

void ReleaseInputWait() {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr) return;
    RunUnderInterruptLock([block] {
        Store(block, shm::ConditionMask, std::int64_t{0});
        Store(block, shm::ConditionWanted, std::int64_t{0});
    });
    ClearRunState();
}
