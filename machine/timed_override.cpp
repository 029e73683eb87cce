// The torch-on command's timed feed override.
#include "machine/timed_override.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "data/settings/settings_devices.h"
#include "data/settings/settings_motion.h"
#include "devices/height_clock.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

// Holds a feed override for a limited time and then brings the earlier percentage back.
// StartTimedOverride keeps the percentage in force in g_ActiveThcConfig and marks the hold active;
// whichever end comes first clears the mark, so the other finds nothing to do. The mutex guards
// these fields, and ApplyOverridePercent itself does not take it.
std::mutex g_TimedOverrideMutex;

// Puts the kept percentage back and ends the hold. Called with the lock held.
void GiveBackKeptPercent() {
    ThcMaterialRecord& thc = g_ActiveThcConfig;
    thc.SlowStartActive = 0;
    ApplyOverridePercent(static_cast<int>(thc.SavedFeedOverride));
}

}  // namespace

void ApplyOverridePercent(int percent) {
    g_OverridePercent = percent;
    // Without the shared block only the percentage and the changed flag are set.
    if (AppDriverSharedMemory* block = g_SharedMemory) LockedStore(block, shm::FeedOverride, FeedOverrideWord());
    g_OverrideChanged = 1;
}

void StartTimedOverride(float seconds, float percent) {
    std::lock_guard lock(g_TimedOverrideMutex);
    ThcMaterialRecord& thc = g_ActiveThcConfig;
    const float held = std::max(percent, 1.0f);
    // The high limit is applied last and wins. With limits 10 and 150, a percent of 0 becomes 1,
    // then 10.
    const float limited = std::min(std::max(held, static_cast<float>(g_OverrideLowPercent)),
                                   static_cast<float>(g_OverrideHighPercent));
    // A second torch-on within the hold keeps the percentage from before the first.
    if (thc.SlowStartActive == 0) thc.SavedFeedOverride = static_cast<float>(g_OverridePercent);
    thc.SlowStartActive = 1;
    // 2.9 seconds are held as 2, and 0 as 1.
    thc.SlowStartSeconds = std::trunc(std::max(seconds, 1.0f));
    thc.SlowStartPercent = limited;
    ApplyOverridePercent(static_cast<int>(limited));
}

void EndTimedOverride() {
    std::lock_guard lock(g_TimedOverrideMutex);
    const ThcMaterialRecord& thc = g_ActiveThcConfig;
    if (thc.SlowStartActive == 0) return;
    const auto held = static_cast<std::int64_t>(thc.SlowStartSeconds);
    if (HeightClockSeconds() - thc.TorchOnTime < held) return;
    GiveBackKeptPercent();
}

void EndTimedOverrideWithJob() {
    std::lock_guard lock(g_TimedOverrideMutex);
    // The time left does not matter here.
    if (g_ActiveThcConfig.SlowStartActive != 0) GiveBackKeptPercent();
}
