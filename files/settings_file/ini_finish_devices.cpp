// Height control step periods and the pendant axis map, derived after the last line.
#include "files/settings_file/ini_finish_devices.h"

#include <algorithm>
#include <cstring>

#include "files/settings_file/height_step_periods.h"
#include "data/state/machine_busy.h"
#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/shared/shared_fields.h"

namespace {

template <int N>
void FillPeriods(const AppDriverSharedMemory* block, const float (&feeds)[N], int count,
                 int (&periods)[N]) {
    for (int entry = 0; entry < std::min(count, N); ++entry) {
        periods[entry] = HeightFeedStepPeriod(block, feeds[entry]);
    }
}

bool IsBlank(char c) { return c == ' '; }

}  // namespace

void DeriveHeightFeedPeriods(const AppDriverSharedMemory* block) {
    ThcMaterialRecord& thc = g_ActiveThcConfig;
    if (thc.ThcEnabled != 0) FillPeriods(block, thc.StepFeed, thc.StepCount, thc.StepPeriod);
    LhcSettings& lhc = g_LhcSettings;
    if (lhc.configured != 0) FillPeriods(block, lhc.feeds, lhc.bandCount, lhc.stepPeriods);
}

// With letters, place p + skip takes the axis of the letter there, where skip counts the
// blanks met so far; places without an axis letter hold none.
void BuildPendantAxisMap() {
    const int places = std::clamp(g_PendantAxisCount, 0, app::kPendantPlaces);
    const int axes = std::min(GetAxisCount(), static_cast<int>(std::strlen(g_AxisLetters)));
    const char* letters = g_PendantAxisLetters;
    // Derived afresh on every reading, so a second reading counts nothing twice.
    g_PendantMappedCount = 0;
    if (letters[0] == '\0') {
        for (int place = 0; place < places; ++place) {
            if (place < axes) {
                g_PendantAxisMap[place] = static_cast<std::uint8_t>(place);
                ++g_PendantMappedCount;
            } else {
                g_PendantAxisMap[place] = app::kPendantNoAxis;
            }
        }
        return;
    }
    std::fill(g_PendantAxisMap, g_PendantAxisMap + places, app::kPendantNoAxis);
    int skip = 0;
    for (int place = 0; place < places && place < axes; ++place) {
        if (letters[place] == '\0' || letters[place] == '\n') break;
        while (place + skip < places && IsBlank(letters[place + skip])) ++skip;
        if (place + skip >= places) break;
        const char letter = letters[place + skip];
        const void* found = letter != '\0' ? std::memchr(g_AxisLetters, letter, axes) : nullptr;
        if (found != nullptr) {
            g_PendantAxisMap[place + skip] =
                static_cast<std::uint8_t>(static_cast<const char*>(found) - g_AxisLetters);
            ++g_PendantMappedCount;
        }
    }
}
