// The refresh's part in the feed override.
#include "machine/override_refresh.h"

#include "data/settings/settings_motion.h"
#include "machine/override_log.h"
#include "motion/display/display_replay.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

// Hands a waiting override change to the card and the log. The flag is cleared before the
// percentage is read, so a change flagged meanwhile waits for the next call.
bool TakeOverrideChange() {
    if (g_OverrideEnabled == 0 || g_OverrideChanged == 0) return false;
    g_OverrideChanged = 0;
    if (AppDriverSharedMemory* block = g_SharedMemory) LockedStore(block, shm::FeedOverride, FeedOverrideWord());
    LogOverrideChange(g_ShownLine.load(), g_OverridePercent);
    return true;
}
