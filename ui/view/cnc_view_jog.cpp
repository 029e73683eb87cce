// The view's jogs, the feed override keys and the numeric keypad's plus and minus, over
// the toolkit-free jog and override rules; this file lends them the document's submit,
// the focus, the panel's sliders and the command line.
#include "data/settings/settings.h"
#include "data/settings/settings_runtime.h"
#include "motion/display/view_messages.h"
#include "platform/operator_services.h"
#include "ui/panels/button_set.h"
#include "ui/view/cnc_doc.h"
#include "ui/view/cnc_view.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/view/jog_control.h"
#include "ui/core/view/override_keys.h"
#include "ui/panels/height_panels.h"

namespace {

// Lends the jog rules the two things they need from the view. It holds only a reference and is
// built on the stack for a single call, so it must not be kept beyond that call.
class ViewJogScreen : public uicore::JogScreen {
public:
    explicit ViewJogScreen(CncView& view) : m_View(view) {}
    // The last argument is 0 here, where the button commands pass 1.
    void SubmitJogLine(const std::string& text) override { m_View.GetDocument().SubmitCommand(text, 1, 0); }
    void FocusView() override { m_View.FocusView(); }

private:
    CncView& m_View;
};

// A slot counts only when it is marked built and also holds a widget; either one alone is not
// enough.
bool SliderExists(int slot) { return g_Sliders[slot].built != 0 && g_Sliders[slot].slider != nullptr; }

}  // namespace

// Two stages: the jog messages are answered by the first switch, and only the command message
// passes on to the second, which looks at the id in wParam. For the jog messages wParam is the
// jog's own argument, so the two must not be mixed.
bool CncView::HandleJogMessage(uint32_t message, intptr_t wParam, intptr_t) {
    ViewJogScreen screen(*this);
    switch (message) {
        case view::UM_JOG_START: uicore::OnJogStart(screen, wParam); return true;
        case view::UM_JOG_STOP: uicore::OnJogStop(screen, wParam); return true;
        case view::UM_APP_DEACTIVATED: uicore::OnAppDeactivated(screen); return true;
        case platform::kCommandMessage: break;
        default: return false;
    }
    switch (wParam) {
        case uicore::cmd::kOverrideUp: uicore::OnOverrideUp(); return true;
        case uicore::cmd::kOverrideDown: uicore::OnOverrideDown(); return true;
        case uicore::cmd::kOverrideNormal: uicore::OnOverrideReset(); return true;
        case uicore::cmd::kPadPlus: OnKeypadKey(1, false); return true;
        case uicore::cmd::kPadMinus: OnKeypadKey(-1, false); return true;
        case uicore::cmd::kShiftPadPlus: OnKeypadKey(1, true); return true;
        case uicore::cmd::kShiftPadMinus: OnKeypadKey(-1, true); return true;
        default: return false;
    }
}

// Runs the same rule as a continuous jog command, with a fresh screen adapter because none is kept
// between calls.
void CncView::RestartContinuousJog() {
    ViewJogScreen screen(*this);
    uicore::JogContinuousCommand(screen);
}

// One press has exactly one effect. The rules choose it from the targets present, the two keyboard
// options and the shift state; sign is 1 for plus and -1 for minus and gives the direction of each
// step.
void CncView::OnKeypadKey(int sign, bool shift) {
    const uicore::KeypadTargets targets =
        uicore::ReadKeypadTargets(SliderExists(uicore::kSpindleSlider), SliderExists(uicore::kDacSlider));
    using Action = uicore::KeypadAction;
    switch (uicore::DecideKeypadKey(targets, g_NumericKeypad != 0, g_KeyboardJog != 0, shift)) {
        case Action::TypeSign: m_CmdDisplay.AppendCommandText(sign > 0 ? "+" : "-"); break;
        case Action::LaserPower: uicore::StepLaserPower(sign); break;
        case Action::SpindleSlider: {
            const SliderSlot& slot = g_Sliders[uicore::kSpindleSlider];
            // The step starts from the slot's present value and is bounded by the slot's own range
            // maximum, while the DAC slider below uses a fixed 100.
            MoveSlider(uicore::kSpindleSlider, uicore::StepSliderValue(slot.value, sign, slot.rangeMaximum));
            break;
        }
        case Action::DacSlider:
            MoveSlider(uicore::kDacSlider, uicore::StepSliderValue(g_Sliders[uicore::kDacSlider].value, sign, 100.0f));
            break;
        case Action::TorchHeight: StepTorchTarget(sign); break;
        case Action::LaserHeight: StepLaserTarget(sign); break;
        // Listed so that a key with no target is ignored on purpose and the switch covers this
        // result too.
        case Action::Nothing: break;
    }
}
