// The torch height panel: the material configuration in force, the target and arc
// voltages, the THC, Auto and Torch lamps and the buttons that switch them. Buttons
// submit the torch commands as typed lines; the lamps follow the display records those
// commands queue and the torch output. Screen thread only, except the hooks the control
// loop runs, which pass their window work to the screen's thread.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "ui/core/panels/height_panel_rules.h"
#include "ui/core/dialogs/thc_config_editor.h"

class CColorButton;
class QComboBox;
class QLabel;
namespace heightpanel {
class TargetSpin;
}

class CCncTHCWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWindowId = 32858;
    using Submit = std::function<void(const std::string&)>;

    CCncTHCWindow(QWidget* parent, Submit submit);
    // Writes THC.POS back when it was loaded.
    ~CCncTHCWindow() override;

    // The children at the layout's place; THC and Auto hidden as the settings say.
    void Create(int x, int y);
    // Captions, both voltages and the spin control, then the saved list into the combo.
    // The list itself is loaded by the hook the control loop runs.
    void InitDisplay();
    void ShowArcVoltage();
    void ShowTargetVoltage();
    void RaiseTargetVoltage();
    void LowerTargetVoltage();
    void ShowThcState(int state);
    void ShowAutoState(int state);
    // The arc-ok input and torch output from the I/O image (every 100 ms).
    void RefreshTorchState();

    void OnSetTarget();
    void OnThcButton();
    void OnAutoButton();
    void OnTorchButton();
    void OnConfigButton();
    void OnConfigSelect(int index);

    uicore::TorchLamp Lamp() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SubmitUnlessBusy(const char* command);
    void FillCombo();
    void FocusView();

    Submit m_Submit;
    QComboBox* m_Configs = nullptr;
    CColorButton* m_Config = nullptr;
    CColorButton* m_Thc = nullptr;
    CColorButton* m_Auto = nullptr;
    CColorButton* m_Set = nullptr;
    CColorButton* m_Torch = nullptr;
    QLabel* m_TargetLabel = nullptr;
    QLabel* m_ArcLabel = nullptr;
    QLabel* m_Target = nullptr;
    QLabel* m_Arc = nullptr;
    heightpanel::TargetSpin* m_Spin = nullptr;
    // Where the lamp is painted: right of the label column, which may have widened.
    QRect m_LampRect;
    uicore::TorchStateReading m_TorchState;
    uicore::ThcConfigEditor m_Editor;
};

// The view's one torch height panel while it exists, else null.
extern CCncTHCWindow* g_ThcWindow;
