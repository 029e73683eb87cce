// What the keypad terminal's display is given of the screen at each redraw.
#pragma once

namespace uicore {

// Copies the position panel's texts, feeds and limit marks and the jog mode for the
// terminal and raises its redraw request. Screen thread.
void RaiseKeypadRedraw();

}  // namespace uicore
