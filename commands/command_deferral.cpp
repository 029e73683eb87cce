// Commands that wait for the machine: storing their text in the shared block and
// recognising their re-run.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "interp/command_protocol.h"
#include "interp/state.h"
#include "motion/motion_queue.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

constexpr int kDeferredTextStored = 1;

}  // namespace

bool MustDeferCommand() { return g_PreviewMode.load() == 0 && HaveMotionQueue(); }

bool DeferCommand(const char* prefix, char* text) {
    // Room for any prefix and line; what does not fit the shared field is refused there.
    char stored[2 * interp::kLineLength];
    const int length = std::snprintf(stored, sizeof stored, "%s%s", prefix, text);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof stored ||
        !StoreText(g_SharedMemory, shm::DeferredCommandText, std::string_view(stored, length))) {
        g_LineError = interp::kErrorLineTooLong;
        return false;
    }
    Store(g_SharedMemory, shm::DeferredState, kDeferredTextStored);
    text[0] = '\0';
    return true;
}

bool TakeDeferredMark(char* text, int markAt) {
    if (std::strlen(text) <= static_cast<std::size_t>(markAt) || text[markAt] != '$') {
        return false;
    }
    std::memset(text, ' ', markAt + 1);
    return true;
}

bool IsCommandDeferred() {
    return g_SharedMemory != nullptr && Load(g_SharedMemory, shm::DeferredState) != 0;
}
