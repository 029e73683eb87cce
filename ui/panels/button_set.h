// The button panel: every element of the screen layout as a child window at its own
// place (bitmap buttons, sliders with a read-out, axis labels, frames) and the input
// lamps it paints itself. It turns the operator's presses, releases and clicks into the
// view's element messages, keeps the lamp buttons in step with the machine and maps
// keypad and pendant key codes to presses. Screen thread only.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/core/panels/button_panel_rules.h"
#include "ui/core/panels/screen_layout.h"

class CSmartButton;
class QLabel;
class QSlider;
class QLineEdit;

// What the panel tells the view; each call is handled before it returns.
class ButtonSetTarget {
public:
    virtual ~ButtonSetTarget() = default;
    // An element message (UM_JOGMODE, UM_AUXOUT, ...) with a copy of the button's record.
    virtual void OnElementMessage(std::uint32_t message, const ButtonInfo& copy) = 0;
    // UM_JOG_START, UM_JOG_STOP, UM_RPTCMD_PRESS, UM_RPTCMD_RELEASE.
    virtual void OnPanelMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) = 0;
    virtual void FocusView() = 0;
};

// One of the five panel sliders: built when the settings enable it.
struct SliderSlot {
    int built = 0;
    int enabled = 0;
    int blocked = 0;
    float value = 0;
    float rangeMinimum = 0;
    float rangeMaximum = 0;
    ButtonInfo element;
    QSlider* slider = nullptr;
    QLineEdit* readout = nullptr;
};
extern SliderSlot g_Sliders[uicore::kSliderSlots];
void ResetSliderSlots();
// The slots the settings give the machine a function for (a spindle output, a D/A
// output, the vector laser's power), enabled with their ranges, before the panel builds;
// the slots of an earlier panel are forgotten.
void EnableSliderSlots();
// Moves slot `n`'s value and its slider (when built) to `value`.
void MoveSlider(int n, float value);

class CButtonSet : public QWidget {
    Q_OBJECT
public:
    CButtonSet(QWidget* parent, ButtonSetTarget& target);
    ~CButtonSet() override;

    // Builds every element of `records` (frames already laid out) at its place.
    void Create(const uicore::ButtonSetRecords& records);

    void PressJogModeButton(int mode);
    void PressRapidModeButton(int mode);
    void RefreshOutputButtons(int force);
    void RefreshVirtualInputButtons(int force);
    void RefreshStateButtons(int force);
    void RefreshJobCommandButtons();
    // The input lamps are repainted on every call.
    void DrawAuxInIndicators();
    void DrawVirtualInIndicators();
    // The whole 100 ms refresh: the two lamp drawings, then the four refreshes.
    void Refresh();
    void SetAxisButtonsPushed(const ButtonInfo& record, int pushed);
    // UM_PANEL_KEYCODE.
    void OnPanelKeyCode(int code);

    const std::vector<CSmartButton*>& Buttons() const { return m_Buttons; }
    const std::vector<QLabel*>& Labels() const { return m_Labels; }
    const uicore::ButtonSetRecords& Records() const { return m_Records; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateScreenElement(ButtonInfo& record);
    CSmartButton* CreateButton(ButtonInfo& record, const QString& caption);
    void CreateAxisLabel(const ButtonInfo& record);
    void CreateFrame(const ButtonInfo& record);
    void CreateSlider(const ButtonInfo& record);
    void OnSliderReleased(int slot);

    void OnButtonMessage(std::uint32_t message, CSmartButton* button);
    void OnButtonPress(CSmartButton* button);
    void OnButtonRelease(CSmartButton* button);
    void OnButtonClick(CSmartButton* button, bool focusView);
    void SelectJogMode(CSmartButton* pressed);
    void SelectRapidMode(CSmartButton* pressed);
    ButtonInfo CopyOf(CSmartButton* button) const;


    ButtonSetTarget& m_Target;
    uicore::ButtonSetRecords m_Records;
    std::vector<CSmartButton*> m_Buttons;
    std::vector<QLabel*> m_Labels;
    std::vector<CSmartButton*> m_OutputButtons;
    std::vector<CSmartButton*> m_StateButtons;
    std::vector<CSmartButton*> m_VirtualInputButtons;
    std::vector<CSmartButton*> m_JobCommandButtons;
    uicore::PanelKeyCodes m_KeyCodes;
    std::uint32_t m_PortCopies[16] = {};
    std::int32_t m_LaserCopy = 0;
    std::int32_t m_VirtualCopies[2] = {};
};
