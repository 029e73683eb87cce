// ConvertAllUnits, continued: the torch height control's lengths and feeds, live and saved.
#include <atomic>

#include "app/settings/settings_devices.h"
#include "app/settings/unit_scaling.h"
#include "app/settings_file/ini_finish_devices.h"
#include "app/state/run_state.h"

namespace {

std::atomic<SavedThcScaler> g_SavedThcScaler{nullptr};

}  // namespace

void SetSavedThcScaler(SavedThcScaler scaler) { g_SavedThcScaler.store(scaler); }

// Runs after the axes' steps per unit are the new unit's, so the periods come out the same.
void app::ScaleTorchHeightSettings(float f) {
    ThcMaterialRecord& thc = g_ActiveThcConfig;
    const int count = thc.StepCount < 0 ? 0 : thc.StepCount;
    for (int entry = 0; entry < count && entry < app::kHeightFeedEntries; ++entry) {
        if (thc.StepFeed[entry] > 0.0f) {
            thc.StepFeed[entry] *= f;
            thc.StepPeriod[entry] = HeightFeedStepPeriod(g_SharedMemory, thc.StepFeed[entry]);
        } else {
            thc.StepPeriod[entry] = 0;
        }
    }
    Scale(f, thc.PierceHeight, thc.CutHeight, thc.ElevationHeight, thc.ThcLengthD, thc.ThcLengthL,
          thc.FeedRate, thc.EarlyOffDistance, thc.EarlyOffLength, thc.HeightFeed, thc.TouchDistance);
    const SavedThcScaler saved = g_SavedThcScaler.load();
    if (saved != nullptr) saved(f);
}
