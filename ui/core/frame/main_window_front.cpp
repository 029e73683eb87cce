// The front option's requests to the frame.
#include "ui/core/frame/main_window_front.h"

#include "ui/core/panels/screen_layout.h"

namespace uicore {
namespace {
std::function<void(bool)> g_FrontTarget;
}  // namespace

void SetMainWindowFrontTarget(std::function<void(bool)> target) { g_FrontTarget = std::move(target); }

void KeepMainWindowInFront(bool inFront) {
    if (g_ScreenLayoutExtras.frontOption != 0 && g_FrontTarget) g_FrontTarget(inFront);
}

}  // namespace uicore
