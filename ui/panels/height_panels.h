// The torch and laser height panels as the view and the frame meet them: made with the
// view when the settings want them, their lamps fed by the display replay and the
// 100 ms refresh, and the keypad's plus and minus reaching their targets.
#pragma once

#include <functional>
#include <string>

#include "ui/core/view/replay_screen.h"

class QWidget;

// Builds the torch height panel when "THC=" or the layout wants it and the laser height
// panel when "LHC=" configured it, each at its layout place on `view`. `submit` runs a
// line as if typed.
void CreateHeightPanels(QWidget* view, const std::function<void(const std::string&)>& submit);

// Records 80 to 83 into the panels' lamps; the refresh reads the torch and laser states.
class HeightPanelReplay : public ReplayPanels {
public:
    void HeightControlLamp(int opcode, int state) override;
    void RefreshControls() override;
};
extern HeightPanelReplay g_HeightPanelReplay;

// The keypad's plus (1) or minus (-1) for the torch or the laser panel's target; false
// when that panel is not there.
bool StepTorchTarget(int sign);
bool StepLaserTarget(int sign);
