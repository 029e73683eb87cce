// G09: the corner terms, the planner mode and the feed factor of the corner speeds.
#include "motion/speed/corner_command.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "data/settings/settings_motion.h"
#include "interp/command_values.h"
#include "motion/linear_planner.h"
#include "motion/move_segment.h"
#include "motion/planner_mode.h"

// Turns the letters of one command into the corner settings and derives from them the gain that
// CornerSpeedFactor uses. Letters that are absent leave their settings alone, except that the feed
// factor and corner mode 3 are cleared on each executed command.
int g_CornerHighSaved;

void CmdG09(char* text) {
    if (!ParseOrExecute(text, "SLHTARF")) return;
    const CommandValues& v = g_CommandValues;
    // Clamped before the conversion: past the int range it has no defined value.
    const auto atLeastOne = [](float value) {
        constexpr int kMost = std::numeric_limits<int>::max();
        // Written as a negated test so that NaN also gives 1.
        if (!(value > 1.0f)) return 1;
        return static_cast<double>(value) >= kMost ? kMost : static_cast<int>(value);
    };
    g_MaxFeedFactor = 0.0f;
    g_CornerMode3 = 0;
    if (Given(v[0])) {
        // Must precede the overwrite below. H changes the high term without saving it.
        g_CornerHighSaved = g_CornerHigh;
        g_CornerHigh = atLeastOne(v[0]);
    }
    if (Given(v[1])) g_CornerLow = atLeastOne(v[1]);
    if (Given(v[2])) g_CornerHigh = atLeastOne(v[2]);
    if (Given(v[3]) && v[3] >= 0.0f) {
        if (v[3] < 3.0f) {
            // The fraction is dropped, so 2.7 selects mode 2. Exactly 3 sets the separate flag and
            // keeps the planner mode; larger values do nothing.
            g_PlannerMode = static_cast<int>(v[3]);
        } else if (v[3] == 3.0f) {
            g_CornerMode3 = 1;
        }
    }
    if (Given(v[4])) g_CornerAngle = v[4];
    if (Given(v[5])) g_CornerHigh = g_CornerHighSaved;
    if (Given(v[6])) g_MaxFeedFactor = v[6];
    if (g_CornerHigh < g_CornerLow) g_CornerLow = 1;
    g_CornerGain = 0.0f;
    if (g_CornerAngle != 0.0f && g_CornerHigh > 0) {
        const float high = static_cast<float>(g_CornerHigh);
        const float share = (high - static_cast<float>(g_CornerLow)) / high;
        // Chosen so that the sine rule falls to the low term at the given angle. High 10, low 5
        // and 90 degrees give asin(0.5) / (pi / 2) = 1/3, and a 90-degree turn then scales to 10 *
        // (1 - sin(30 degrees)) = 5. A gain of 0 selects the linear rule.
        g_CornerGain = std::asin(share) / (g_CornerAngle / 180.0f * std::numbers::pi_v<float>);
    }
}
