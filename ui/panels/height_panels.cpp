// The height panels' creation and the replay's and the keypad's way to them.
#include "ui/panels/height_panels.h"

#include "data/settings/settings_devices.h"
#include "motion/display/display_records.h"
#include "ui/core/panels/screen_layout.h"
#include "ui/panels/lhc_window.h"
#include "ui/panels/thc_window.h"

HeightPanelReplay g_HeightPanelReplay;

// The torch panel needs its place from a THCWindow record: without one it would sit at the
// view's corner under the command window. The height loop runs on THC= alone.
void CreateHeightPanels(QWidget* view, const std::function<void(const std::string&)>& submit) {
    const uicore::SideWindowPlace& thcPlace = g_ScreenLayoutExtras.thcWindow;
    if (g_ActiveThcConfig.ThcPanelWanted != 0 && g_ActiveThcConfig.ThcEnabled != 0 && thcPlace.on &&
        g_ThcWindow == nullptr) {
        (new CCncTHCWindow(view, submit))->Create(thcPlace.x, thcPlace.y);
    }
    if (g_LhcSettings.configured != 0 && g_LhcWindow == nullptr) {
        const uicore::SideWindowPlace& place = g_ScreenLayoutExtras.lhcWindow;
        (new CCncLHCWindow(view, submit))->Create(place.x, place.y);
    }
}

void HeightPanelReplay::HeightControlLamp(int opcode, int state) {
    switch (static_cast<DisplayOpcode>(opcode)) {
        case DisplayOpcode::ThcState:
            if (g_ThcWindow != nullptr) g_ThcWindow->ShowThcState(state);
            break;
        case DisplayOpcode::ThcFlag:
            if (g_ThcWindow != nullptr) g_ThcWindow->ShowAutoState(state);
            break;
        case DisplayOpcode::LhcState:
            if (g_LhcWindow != nullptr) g_LhcWindow->ShowLhcState(state);
            break;
        case DisplayOpcode::LhcFlag:
            if (g_LhcWindow != nullptr) g_LhcWindow->ShowReadState(state);
            break;
        default: break;
    }
}

void HeightPanelReplay::RefreshControls() {
    if (g_ThcWindow != nullptr) g_ThcWindow->RefreshTorchState();
    if (g_LhcWindow != nullptr) g_LhcWindow->RefreshLaserState();
}

bool StepTorchTarget(int sign) {
    if (g_ThcWindow == nullptr) return false;
    if (sign > 0) {
        g_ThcWindow->RaiseTargetVoltage();
    } else {
        g_ThcWindow->LowerTargetVoltage();
    }
    return true;
}

bool StepLaserTarget(int sign) {
    if (g_LhcWindow == nullptr) return false;
    if (sign > 0) {
        g_LhcWindow->RaiseTargetVoltage();
    } else {
        g_LhcWindow->LowerTargetVoltage();
    }
    return true;
}
