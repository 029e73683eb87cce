// The layout's front option: the main window stays on top of other windows while a job
// the view started runs (typed, start-up and follow-up jobs alike).
#pragma once

#include <functional>

namespace uicore {

// Where the frame takes the request (true: on top); none: nothing happens.
void SetMainWindowFrontTarget(std::function<void(bool)> target);
// On top (or no longer) when the layout's front option is on; nothing otherwise.
void KeepMainWindowInFront(bool inFront);

}  // namespace uicore
