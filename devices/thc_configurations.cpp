// The saved torch height configurations in memory: applying one, rescaling them all.
#include "devices/thc_configurations.h"


#include "data/settings/unit_scaling.h"
#include "data/texts/language_files.h"
#include "devices/gas_link.h"
#include "devices/height_control_state.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_writers.h"

// Keeps the saved torch height configurations in a list behind one lock and copies the chosen one
// into the live record. Entry 0 is the default: it can be read, applied and rescaled, but not
// overwritten or removed singly, and new entries start as copies of it. Entries go in and out by
// value, so a caller does not hold a reference into the list.
ThcConfigurationList g_ThcConfigurations;

namespace {

constexpr int kModeAutomatic = 1;
constexpr int kModeAutoSense = 2;

}  // namespace

// The panel's hook and the display writers run outside the list's lock, so the panel may
// ask the list what it shows.
void ThcConfigurationList::ApplyConfiguration(int n) {
    ThcMaterialRecord entry;
    {
        std::lock_guard guard(lock_);
        if (n < 0 || n >= static_cast<int>(entries_.size())) return;
        // Copied under the lock, so a later change to the list cannot alter what is applied below.
        entry = *entries_[static_cast<size_t>(n)];
        selected_ = n;
    }
    ThcMaterialRecord& live = g_ActiveThcConfig;
    // The torch state in force is carried across the copy, so applying an entry does not switch it
    // to the saved value.
    const int torchOn = live.TorchOn;
    live = entry;
    live.TorchOn = torchOn;
    // Runs before the two flags below are worked out, so the hook sees the ones copied from the
    // entry.
    if (g_HeightPanelHooks.thcShowTargetVoltage != nullptr) g_HeightPanelHooks.thcShowTargetVoltage();
    // The mode decides, not the saved flags: automatic gives ThcOn 1 and AutoOn 0, auto sense
    // gives 1 and 1, other modes 0 and 0. Entry 0 then has ThcOn 1 in any mode.
    live.ThcOn = live.Mode == kModeAutomatic || live.Mode == kModeAutoSense ? 1 : 0;
    live.AutoOn = live.Mode == kModeAutoSense ? 1 : 0;
    if (n == 0) live.ThcOn = 1;
    if (g_AutoGasSettings.configured != 0) g_AutoGasResend = 1;
    WriteDisplayThcState(live.ThcOn);
    WriteDisplayThcFlag(live.AutoOn);
    PublishDisplayPosition();
}

void ThcConfigurationList::ScaleConfigurations(float factor) {
    std::lock_guard guard(lock_);
    // Rescales the saved entries in place, the default included; the live record is a separate
    // copy and is not touched here.
    for (const auto& entry : entries_) app::ScaleTorchHeightRecord(*entry, factor);
}

int ThcConfigurationList::Count() const {
    std::lock_guard guard(lock_);
    return static_cast<int>(entries_.size());
}

int ThcConfigurationList::Selected() const {
    std::lock_guard guard(lock_);
    return selected_;
}

bool ThcConfigurationList::Loaded() const {
    std::lock_guard guard(lock_);
    return loaded_;
}

bool ThcConfigurationList::Entry(int n, ThcMaterialRecord& out) const {
    std::lock_guard guard(lock_);
    if (n < 0 || n >= static_cast<int>(entries_.size())) return false;
    out = *entries_[static_cast<size_t>(n)];
    return true;
}

bool ThcConfigurationList::StoreEntry(int n, const ThcMaterialRecord& entry) {
    std::lock_guard guard(lock_);
    if (n < 1 || n >= static_cast<int>(entries_.size())) return false;
    *entries_[static_cast<size_t>(n)] = entry;
    return true;
}

bool ThcConfigurationList::AppendDefaultCopy(const char* name) {
    std::lock_guard guard(lock_);
    // Fails without a default to copy or when the list is full.
    if (entries_.empty() || static_cast<int>(entries_.size()) >= devices::kMaxThcConfigurations) return false;
    auto entry = std::make_unique<ThcMaterialRecord>(*entries_.front());
    app::CopyText(name, entry->Name);
    entries_.push_back(std::move(entry));
    return true;
}

bool ThcConfigurationList::RemoveEntry(int n) {
    std::lock_guard guard(lock_);
    if (n < 1 || n >= static_cast<int>(entries_.size())) return false;
    entries_.erase(entries_.begin() + n);
    // Keeps the selection inside the list: with four entries and 3 selected, a removal leaves
    // three and the selection goes to 0.
    if (selected_ >= static_cast<int>(entries_.size())) selected_ = 0;
    return true;
}

void ThcConfigurationList::Free() {
    std::lock_guard guard(lock_);
    FreeLocked();
}

// Expects the caller to hold the lock, as Free does.
void ThcConfigurationList::FreeLocked() {
    SetSavedThcScaler(nullptr);
    while (!entries_.empty()) entries_.pop_back();
    selected_ = 0;
    loaded_ = false;
}
