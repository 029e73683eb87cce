// The view's answers to the pendant's input handlers.
#include "ui/view/view_pendant.h"

#include "data/state/job_mode.h"
#include "data/texts/app_object.h"
#include "ui/panels/button_set.h"
#include "ui/view/cnc_doc.h"
#include "ui/view/cnc_view.h"
#include "ui/core/frame/frame_command_ids.h"

// Answers pendant input by passing it to the view's document, button panel and command history.
// Jogging, flag clearing and the slider go through function members, each tested before its call
// because it may be empty.
int ViewPendant::JogMode() { return g_JogMode; }

void ViewPendant::PressJogModeButton(int button) {
    // Without a button panel the press is dropped.
    if (m_View.ButtonSet() != nullptr) m_View.ButtonSet()->PressJogModeButton(button);
}

void ViewPendant::JogContinuous(int axis, int direction) {
    if (jogContinuous) jogContinuous(axis, direction);
}

void ViewPendant::ClearJogFlags() {
    if (clearJogFlags) clearJogFlags();
}

void ViewPendant::SubmitLine(const std::string& text, bool showLine) {
    m_View.GetDocument().SubmitCommand(text, 1, showLine ? 1 : 0);
}

std::string ViewPendant::NewestHistoryEntry() {
    const CommandHistory& history = GetApp().m_History;
    // An index outside 0 to kHistorySize - 1 counts as no entry and gives an empty string.
    if (history.newest < 0 || history.newest >= app::kHistorySize) return {};
    return history.text[history.newest];
}

// Pressed, then released (code 0), as the keypad's key codes press the panel's buttons.
void ViewPendant::PressScreenButton(int code) {
    CButtonSet* panel = m_View.ButtonSet();
    if (panel == nullptr) return;
    // The panel is looked up once, so press and release reach the same one.
    panel->OnPanelKeyCode(code);
    panel->OnPanelKeyCode(0);
}

void ViewPendant::StepSpindleSlider(int direction) {
    if (stepSpindleSlider) stepSpindleSlider(direction);
}

void ViewPendant::SendRunCommand() { m_View.SendCommand(uicore::cmd::kRun); }
