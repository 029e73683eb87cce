// The button panel's answers to its buttons: press, release and click by kind, the key
// codes of keypads and pendants, the jog-mode and rapid-mode selection, the sliders.
#include <QSlider>

#include "data/settings/settings_laser.h"
#include "data/state/machine_busy.h"
#include "motion/display/view_messages.h"
#include "ui/panels/button_set.h"
#include "ui/panels/smart_button.h"

using uicore::ElementKind;

namespace {

// Turns what happens to a panel button into messages for m_Target, choosing the answer by the
// button's kind. Mouse messages enter through OnButtonMessage and key codes through
// OnPanelKeyCode, and both end in the same press, release and click handlers. Axis,
// repeat-command, mode, job and keypad kinds act on the press; the output, state, input, user,
// shell and menu kinds act on the click. A mode press also relights its group before the message
// goes out.
ElementKind KindOf(const CSmartButton* button) { return uicore::ClassifyElement(button->Type()).kind; }

// Packs state above number in one word: state 1 with number 2 gives 65538. Start and stop build it
// the same way, so a stop names the jog its start named.
std::intptr_t JogWord(const ButtonInfo& copy) { return copy.state * 65536 + copy.number; }

}  // namespace

// Returned by value, so the record a handler sends on stays as it was when the handler began.
ButtonInfo CButtonSet::CopyOf(CSmartButton* button) const {
    ButtonInfo copy;
    ResetButtonInfo(copy);
    GetButtonInfo(*button, copy);
    return copy;
}

void CButtonSet::OnButtonMessage(std::uint32_t message, CSmartButton* button) {
    switch (message) {
        case view::UM_BTN_PRESS: OnButtonPress(button); break;
        case view::UM_BTN_RELEASE: OnButtonRelease(button); break;
        case view::UM_BTN_CLICK: OnButtonClick(button, true); break;
        default: break;
    }
}

void CButtonSet::OnButtonPress(CSmartButton* button) {
    const ButtonInfo copy = CopyOf(button);
    switch (KindOf(button)) {
        case ElementKind::kAxisControl:
            SetAxisButtonsPushed(copy, 1);
            m_Target.OnPanelMessage(view::UM_JOG_START, JogWord(copy), 0);
            break;
        case ElementKind::kRptCmd: m_Target.OnPanelMessage(view::UM_RPTCMD_PRESS, copy.number, copy.state); break;
        case ElementKind::kJogMode:
            SelectJogMode(button);
            m_Target.OnElementMessage(view::UM_JOGMODE, copy);
            break;
        case ElementKind::kRapidMode:
            // While the machine is busy the press has no effect at all: neither the lamps nor the
            // selected mode may change.
            if (IsMachineBusy()) break;
            SelectRapidMode(button);
            m_Target.OnElementMessage(view::UM_RAPIDMODE, copy);
            break;
        case ElementKind::kJobCmd: m_Target.OnElementMessage(view::UM_JOBCMD, copy); break;
        case ElementKind::kKeypadOut: m_Target.OnElementMessage(view::UM_KEYPADOUT, copy); break;
        default: break;
    }
}

void CButtonSet::OnButtonRelease(CSmartButton* button) {
    const ButtonInfo copy = CopyOf(button);
    switch (KindOf(button)) {
        case ElementKind::kAxisControl:
            SetAxisButtonsPushed(copy, 0);
            m_Target.OnPanelMessage(view::UM_JOG_STOP, JogWord(copy), 0);
            break;
        case ElementKind::kRptCmd: m_Target.OnPanelMessage(view::UM_RPTCMD_RELEASE, copy.number, 0); break;
        default: m_Target.FocusView(); break;
    }
}

void CButtonSet::OnButtonClick(CSmartButton* button, bool focusView) {
    const ButtonInfo copy = CopyOf(button);
    // Zero means no message, which is how kinds already answered on the press pass through a
    // click.
    std::uint32_t message = 0;
    switch (KindOf(button)) {
        case ElementKind::kAuxOut: message = view::UM_AUXOUT; break;
        case ElementKind::kStateBtn: message = view::UM_STATEBTN; break;
        case ElementKind::kVirtInBtn: message = view::UM_VIRTINBTN; break;
        case ElementKind::kUserBtn: message = view::UM_USERBTN; break;
        case ElementKind::kShellCmdBtn: message = view::UM_SHELLCMDBTN; break;
        case ElementKind::kMenuBtn: message = view::UM_MENUBTN; break;
        default: break;
    }
    if (message != 0) m_Target.OnElementMessage(message, copy);
    if (focusView) m_Target.FocusView();
}

void CButtonSet::OnPanelKeyCode(int code) {
    std::vector<uicore::KeyedButton> keys;
    keys.reserve(m_Buttons.size());
    for (const CSmartButton* b : m_Buttons) keys.push_back({b->PressKeyCode(), b->ReleaseKeyCode()});
    // The keys are listed in m_Buttons order because result.button is used as an index into that
    // list.
    const uicore::KeyResult result = m_KeyCodes.OnKeyCode(code, keys);
    if (result.action == uicore::PanelKeyAction::kNone) return;
    CSmartButton* button = m_Buttons[static_cast<std::size_t>(result.button)];
    if (result.action == uicore::PanelKeyAction::kPress) {
        OnButtonPress(button);
        return;
    }
    // A key has no separate click, so its release stands for both, in the order release, then
    // click.
    OnButtonRelease(button);
    OnButtonClick(button, false);
}

void CButtonSet::SelectJogMode(CSmartButton* pressed) {
    for (CSmartButton* b : m_Buttons) {
        if (KindOf(b) != ElementKind::kJogMode) continue;
        // Buttons are matched by state, so those sharing the pressed one's state light together
        // and the rest of the group goes dark.
        b->SetLit(b->State() == pressed->State() ? 1 : 0);
        b->update();
    }
}

void CButtonSet::SelectRapidMode(CSmartButton* pressed) {
    for (CSmartButton* b : m_Buttons) {
        if (KindOf(b) != ElementKind::kRapidMode) continue;
        b->SetLit(b->Number() == pressed->Number() ? 1 : 0);
        b->update();
    }
}

void CButtonSet::PressJogModeButton(int mode) {
    // OnButtonPress sends messages out of this class; walking a copy keeps the loop valid if
    // m_Buttons changes meanwhile.
    const std::vector<CSmartButton*> buttons = m_Buttons;
    for (CSmartButton* b : buttons) {
        if (KindOf(b) == ElementKind::kJogMode && b->Number() == mode) OnButtonPress(b);
    }
}

void CButtonSet::PressRapidModeButton(int mode) {
    const std::vector<CSmartButton*> buttons = m_Buttons;
    for (CSmartButton* b : buttons) {
        if (KindOf(b) == ElementKind::kRapidMode && b->Number() == mode) OnButtonPress(b);
    }
}

void CButtonSet::SetAxisButtonsPushed(const ButtonInfo& record, int pushed) {
    for (CSmartButton* b : m_Buttons) {
        if (KindOf(b) != ElementKind::kAxisControl) continue;
        // Number and state must both match, so the other direction of the same number stays up.
        // Duplicates of a button go down together, also when a key code started the jog.
        if (b->Number() == record.number && b->State() == record.state) b->setDown(pushed != 0);
    }
}

void CButtonSet::OnSliderReleased(int slot) {
    SliderSlot& s = g_Sliders[slot];
    // A slot without a slider widget keeps its value and leaves the focus alone.
    if (s.slider == nullptr) return;
    s.value = static_cast<float>(s.slider->value());
    if (slot == 2) g_LaserPowerPercent = s.value;
    m_Target.FocusView();
}
