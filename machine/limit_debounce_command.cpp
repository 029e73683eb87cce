// L901 writes the engine's debounce counts directly: the machine has stopped (the
// command waits), and the engine reads each count as one aligned word.
#include "machine/limit_debounce_command.h"

#include <algorithm>
#include <cstdint>

#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {
constexpr float kMaxDebounce = 30.0f;
}  // namespace

void CmdL901(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (!ParseStageDue(text, "l901$") || ParseArguments(text, "D") == nullptr) return;
        StoreArgumentValues(1);
        if (!Given(g_CommandValues[0]) && g_SharedMemory != nullptr) {
            g_CommandValues[0] = static_cast<float>(Load(g_SharedMemory, shm::LimitDebounceDefault));
        }
        return;
    }
    if (IsCommandDeferred() || g_PreviewMode.load() != 0 || g_SharedMemory == nullptr) return;
    // A count below one read would let no limit input count at all.
    const float count = std::min(g_CommandValues[0] >= 1.0f ? g_CommandValues[0] : 1.0f, kMaxDebounce);
    const auto reads = static_cast<std::int32_t>(count);
    RunUnderInterruptLock([&] {
        for (int axis = 0; axis < GetAxisCount() && axis < 8; ++axis) {
            Store(g_SharedMemory, shm::LimitDebounce, axis, reads);
        }
        // The engine debounces only while some count asks for more than one read.
        Store(g_SharedMemory, shm::LimitDebounceOn, reads > 1 ? 1 : 0);
    });
}
