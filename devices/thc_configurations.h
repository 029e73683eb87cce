// The saved torch height configurations: "Default" and the operator's materials, kept in
// THC.POS, one of which is copied over the live configuration at a time.
//
// The list is built when the control loop starts (through the panel's InitDisplay, on
// the loop's thread), written back when the panel goes at program end, rescaled by a
// change of units on the job thread, and edited and applied on the user-interface
// thread, so its own lock keeps those apart. The live record g_ActiveThcConfig is
// copied over without a lock: the loop reads it word by word.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/settings/settings_devices.h"

namespace devices {
// Entries of the list at most, "Default" included.
inline constexpr int kMaxThcConfigurations = 1000;
inline constexpr char kThcConfigFile[] = "THC.POS";
}  // namespace devices

class ThcConfigurationList {
public:
    // Builds the list from THC.POS in the program folder: entry 0 "Default" (a copy of the
    // live record), then each saved entry; selects the "LAST=" entry (held to the list)
    // and applies it. A missing file leaves "Default" alone; a file that exists but
    // cannot be read is reported, and the list is then not written back over it.
    void LoadConfigurations();
    // Writes THC.POS (only a list that was loaded) and frees the list. False when the
    // file could not be written; the list is then kept.
    bool SaveConfigurations();
    // Makes entry `n` live, keeping TorchOn; the panel's lamps follow through the THC
    // state and Auto display records. An entry the list does not hold changes nothing.
    void ApplyConfiguration(int n);
    // Every entry's lengths and feeds x `factor`, the feed table's periods worked out on
    // the present steps per unit of the height axis.
    void ScaleConfigurations(float factor);

    int Count() const;
    int Selected() const;
    bool Loaded() const;
    // A copy of entry `n`; false when there is none.
    bool Entry(int n, ThcMaterialRecord& out) const;
    // Empties the list without writing it.
    void Free();

    // The configurations editor's changes, made in the list itself so they reach
    // THC.POS at exit. Entry 0 ("Default") is never replaced or removed.
    // Entry `n` (1 or above) := `entry`; false when there is none.
    bool StoreEntry(int n, const ThcMaterialRecord& entry);
    // Appends a copy of entry 0 named `name`; false when the list is full or empty.
    bool AppendDefaultCopy(const char* name);
    // Removes entry `n` (1 or above), the entries after it moving down one place.
    bool RemoveEntry(int n);

private:
    void ReadFile(const std::string& path, int& last);
    bool WriteFile(const std::string& path) const;
    void FreeLocked();

    mutable std::mutex lock_;
    std::vector<std::unique_ptr<ThcMaterialRecord>> entries_;
    int selected_ = 0;
    bool loaded_ = false;
};
extern ThcConfigurationList g_ThcConfigurations;
