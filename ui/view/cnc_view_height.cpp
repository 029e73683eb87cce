// The view's handlers of the height control loops' messages.
#include "ui/view/cnc_view.h"
#include "ui/panels/lhc_window.h"
#include "ui/panels/thc_window.h"

namespace {
constexpr intptr_t kVoltageChanged = 1;
constexpr intptr_t kTargetChanged = 2;
}  // namespace

void CncView::OnThcControl(intptr_t wParam, intptr_t) {
    if (g_ThcWindow == nullptr) return;
    if (wParam == kVoltageChanged) g_ThcWindow->ShowArcVoltage();
    if (wParam == kTargetChanged) g_ThcWindow->ShowTargetVoltage();
}

// (-1, -1) tells that the loop's thread ended; the close joins it.
void CncView::OnLhcControl(intptr_t wParam, intptr_t) {
    if (g_LhcWindow == nullptr) return;
    if (wParam == kVoltageChanged) g_LhcWindow->ShowInputVoltage();
    if (wParam == kTargetChanged) g_LhcWindow->ShowTargetVoltage();
}
