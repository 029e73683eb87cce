// The laser height panel: the LHC, Read and Laser lamp buttons, the target and input
// voltages and the laser lamp. Buttons submit the laser height and laser commands as
// typed lines; the LHC and Read lamps follow the display records those commands queue,
// the Laser lamp the laser's state. Screen thread only.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "ui/core/panels/height_panel_rules.h"

class CColorButton;
class QLabel;
namespace heightpanel {
class TargetSpin;
}

class CCncLHCWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWindowId = 32859;
    using Submit = std::function<void(const std::string&)>;

    CCncLHCWindow(QWidget* parent, Submit submit);
    ~CCncLHCWindow() override;

    // The children at the layout's place; then records R and S with the present states,
    // so the lamps come up right.
    void Create(int x, int y);
    void InitDisplay();
    void ShowInputVoltage();
    void ShowTargetVoltage();
    void RaiseTargetVoltage();
    void LowerTargetVoltage();
    void ShowLhcState(int on);
    void ShowReadState(int on);
    // The laser lamp from the laser's state (every 100 ms).
    void RefreshLaserState();

    void OnSetTarget();
    void OnLhcButton();
    void OnReadButton();
    void OnLaserButton();

    bool LaserLampOn() const { return m_Laser.shown != 0; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SubmitUnlessBusy(const char* command);
    void FocusView();

    Submit m_Submit;
    CColorButton* m_Lhc = nullptr;
    CColorButton* m_Read = nullptr;
    CColorButton* m_Set = nullptr;
    CColorButton* m_LaserButton = nullptr;
    QLabel* m_TargetLabel = nullptr;
    QLabel* m_InputLabel = nullptr;
    QLabel* m_Target = nullptr;
    QLabel* m_Input = nullptr;
    heightpanel::TargetSpin* m_Spin = nullptr;
    // Where the lamp is painted: right of the label column, which may have widened.
    QRect m_LampRect;
    uicore::LaserLampReading m_Laser;
};

// The view's one laser height panel while it exists, else null.
extern CCncLHCWindow* g_LhcWindow;
