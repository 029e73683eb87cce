// Height control step periods and the pendant axis map, derived after the last line.
#include "app/settings_file/ini_finish_devices.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "app/state/machine_busy.h"
#include "app/settings/settings.h"
#include "app/settings/settings_devices.h"
#include "motion/shared/shared_fields.h"

namespace {

constexpr double kSecondsPerMinute = 60.0;

// TickClock over the step rate of `feed` (units per minute) on the height axis.
int StepPeriod(double tickClock, float feed, int axis) {
    if (axis < 0 || axis >= app::kMaxAxes || !(feed > 0.0f)) return 0;
    const double stepsPerSecond = feed / kSecondsPerMinute * g_StepsPerUnit[axis];
    if (!(stepsPerSecond > 0.0)) return 0;
    return static_cast<int>(std::clamp(tickClock / stepsPerSecond, 0.0, double{INT_MAX}));
}

template <int N>
void FillPeriods(const AppDriverSharedMemory* block, const float (&feeds)[N], int count,
                 int (&periods)[N]) {
    for (int entry = 0; entry < std::min(count, N); ++entry) {
        periods[entry] = HeightFeedStepPeriod(block, feeds[entry]);
    }
}

bool IsBlank(char c) { return c == ' '; }

}  // namespace

int HeightFeedStepPeriod(const AppDriverSharedMemory* block, float feed) {
    if (block == nullptr) return 0;
    return StepPeriod(Load(block, shm::TickClock), feed, Load(block, shm::HeightAxis));
}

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
