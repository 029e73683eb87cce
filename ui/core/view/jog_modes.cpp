// Jog mode and rapid mode selection.
#include "ui/core/view/jog_modes.h"

#include <cstring>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_motion.h"
#include "data/state/machine_busy.h"
#include "motion/feed_rate.h"
#include "ui/core/panels/button_panel_rules.h"

namespace uicore {

// Stores the selected jog mode with its step, and recalculates the rapid rates when the rapid mode
// changes. A jog mode is accepted even while the machine is busy, a rapid mode only when idle.
// JogModeOfMenuCommand supplies numbers for OnJogModeButton, whose range check discards the 0 of
// an unknown command.
float g_JogStep = 0.0f;
int g_JogMenuChecks[8] = {};

void OnJogModeButton(int number, const char* caption) {
    if (number < 1 || number > 8) return;
    g_JogMode = number;
    for (int& check : g_JogMenuChecks) check = 0;
    g_JogMenuChecks[number - 1] = 1;
    // Modes 5 to 7 leave the previous step in place.
    if (number <= 4 || number == 8) g_JogStep = JogModeStep(number, caption);
}

void OnRapidModeButton(int number) {
    if (IsMachineBusy()) return;
    const float fraction = RapidFraction(number);
    // A number without a positive fraction changes nothing, so the old mode and scale stay paired.
    if (fraction <= 0.0f) return;
    g_RapidMode = number;
    g_RapidScale = fraction;
    // Rapid rates a lock holds are worked out again too, then locked as before.
    int locks[app::kMaxAxes];
    std::memcpy(locks, g_AxisFeedLock[motion::kFeedRapid], sizeof locks);
    for (int& lock : g_AxisFeedLock[motion::kFeedRapid]) lock = 0;
    for (int axis = 0; axis < GetAxisCount() && axis < app::kMaxAxes; ++axis) {
        if (g_AxisVelocity[axis] <= 0.0f) continue;
        char mask[motion::kFeedMaskLength + 1];
        std::memset(mask, ' ', motion::kFeedMaskLength);
        mask[motion::kFeedMaskLength] = '\0';
        // SetFeedRate picks axes by mask position: for axis 2 the mask is two blanks, a star, then
        // blanks, so each axis gets its own velocity.
        mask[axis] = '*';
        SetFeedRate(mask, g_AxisVelocity[axis], motion::kFeedRapid);
    }
    std::memcpy(g_AxisFeedLock[motion::kFeedRapid], locks, sizeof locks);
}

int JogModeOfMenuCommand(int command) {
    switch (command) {
        case 32781: return 5;
        case 32782: return 6;
        case 32783: return 7;
        case 32784: return 1;
        case 32785: return 2;
        case 32786: return 3;
        case 32787: return 4;
        case 32788: return 8;
        default: return 0;
    }
}

void ResetJogModes() {
    g_JogMode = 0;
    g_JogStep = 0.0f;
    for (int& check : g_JogMenuChecks) check = 0;
}

}  // namespace uicore
