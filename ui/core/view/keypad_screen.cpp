// The keypad terminal's copy of the position panel.
#include "ui/core/view/keypad_screen.h"

#include <algorithm>
#include <cstring>

#include "data/state/job_mode.h"
#include "devices/keypad_terminal.h"
#include "ui/core/panels/position_state.h"

namespace uicore {

// Builds a complete snapshot of the shown panel in a local structure and hands it over in a single
// request, so the terminal's side needs no access to the screen's own arrays.
void RaiseKeypadRedraw() {
    static_assert(devices::kKeypadShownAxes == kPanelAxes);
    static_assert(devices::kKeypadPositionChars == kShownPositionChars);
    static_assert(devices::kKeypadFeedChars == kShownFeedChars);
    KeypadScreenShown shown{};
    for (int axis = 0; axis < kPanelAxes; ++axis) {
        KeypadAxisShown& row = shown.axes[axis];
        // The copy length comes from the destination row, so the asserts above must hold or it
        // could overrun the source text.
        std::memcpy(row.position, g_ShownPositionText[axis], sizeof row.position);
        std::memcpy(row.feed, g_ShownFeedText[axis], sizeof row.feed);
        row.feedValue = g_AxisFeed[axis].value;
        row.firstLimitMark = g_ShownLowLimit[axis];
        row.secondLimitMark = g_ShownHighLimit[axis];
    }
    shown.jogMode = g_JogMode;
    RequestKeypadRedraw(shown);
}

}  // namespace uicore
