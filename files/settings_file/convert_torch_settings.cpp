// ConvertAllUnits, continued: the torch height control's lengths and feeds, live and saved.
#include <atomic>

#include "data/settings/settings_devices.h"
#include "data/settings/unit_scaling.h"
#include "files/settings_file/height_step_periods.h"
#include "data/state/run_state.h"

namespace {

std::atomic<SavedThcScaler> g_SavedThcScaler{nullptr};

}  // namespace

void SetSavedThcScaler(SavedThcScaler scaler) { g_SavedThcScaler.store(scaler); }

void app::ScaleTorchHeightRecord(ThcMaterialRecord& record, float f) {
    const int count = record.StepCount < 0 ? 0 : record.StepCount;
    for (int entry = 0; entry < count && entry < app::kHeightFeedEntries; ++entry) {
        if (record.StepFeed[entry] > 0.0f) {
            record.StepFeed[entry] *= f;
            record.StepPeriod[entry] = HeightFeedStepPeriod(g_SharedMemory, record.StepFeed[entry]);
        } else {
            record.StepPeriod[entry] = 0;
        }
    }
    Scale(f, record.PierceHeight, record.CutHeight, record.ElevationHeight, record.ThcLengthD,
          record.ThcLengthL, record.FeedRate, record.EarlyOffDistance, record.EarlyOffLength,
          record.HeightFeed, record.TouchDistance);
}

// Runs after the axes' steps per unit are the new unit's, so the periods come out the same.
void app::ScaleTorchHeightSettings(float f) {
    ScaleTorchHeightRecord(g_ActiveThcConfig, f);
    const SavedThcScaler saved = g_SavedThcScaler.load();
    if (saved != nullptr) saved(f);
}
