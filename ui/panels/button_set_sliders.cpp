// The panel's slider slots: which the settings enable, and moving one from the machine's
// side (the refresh, the keypad keys, the control library).
#include <QLineEdit>
#include <QSlider>

#include <cmath>

#include "data/settings/settings_laser.h"
#include "data/settings/settings_outputs.h"
#include "ui/panels/button_set.h"
#include "ui/core/panels/slider_status.h"

void EnableSliderSlots() {
    ResetSliderSlots();
    const auto enable = [](int n, const SliderSettings& settings) {
        if (settings.shown == 0) return;
        SliderSlot& slot = g_Sliders[n];
        slot.enabled = 1;
        slot.blocked = 0;
        slot.value = 0.0f;
        slot.rangeMinimum = static_cast<float>(settings.lowest);
        slot.rangeMaximum = static_cast<float>(settings.highest);
    };
    enable(uicore::kSpindleSlider, g_SpindleSlider);
    enable(uicore::kDacSlider, g_DacSlider);
    enable(uicore::kLaserSlider, g_LaserSlider);
    // The pump output's rate with "PUMPCONT=", its burst in pump mode 1.
    enable(uicore::kPumpMaxSlider, {g_FeedTimer.enabled, 0, 0, 99});
    enable(uicore::kPumpRevSlider, {g_FeedTimer.modeOne, 0, 0, 99});
}

void MoveSlider(int n, float value) {
    if (n < 0 || n >= uicore::kSliderSlots) return;
    SliderSlot& slot = g_Sliders[n];
    slot.value = value;
    if (slot.slider != nullptr) slot.slider->setValue(static_cast<int>(std::lround(value)));
}
