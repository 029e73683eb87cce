// The D/A calibration dialogs: the card D/A's 11-point map, the PWM output's 31-point
// map and the automatic walk through the PWM points. Each drives its output live with
// the raw value in its up-down control; the maps and their files change only on OK.
#pragma once

#include <QDialog>
#include <QSpinBox>

#include <vector>

#include "ui/core/dialogs/dac_calibration_rules.h"

class QLabel;
class QLineEdit;
class QPushButton;

// An up-down control whose text cannot be typed: values change only by its arrows, its
// keys and the dialog's buttons.
class StepOnlySpinBox : public QSpinBox {
    Q_OBJECT
public:
    StepOnlySpinBox(int maximum, QWidget* parent);
};

class CConfigD2A : public QDialog {
    Q_OBJECT
public:
    explicit CConfigD2A(QWidget* parent = nullptr);
    void accept() override;
    int LastPosted() const { return m_Output.LastPosted(); }

private:
    StepOnlySpinBox* m_Value = nullptr;
    std::vector<QLineEdit*> m_Points;
    uicore::DacCalibrationOutput m_Output;
};

class CConfigPWMD2A : public QDialog {
    Q_OBJECT
public:
    explicit CConfigPWMD2A(QWidget* parent = nullptr);
    void accept() override;

private:
    void SetAndOutput(int value);
    void RunAuto();

    StepOnlySpinBox* m_Value = nullptr;
    std::vector<QLineEdit*> m_Points;
};

class CConfigPWMD2AAuto : public QDialog {
    Q_OBJECT
public:
    explicit CConfigPWMD2AAuto(QWidget* parent = nullptr);
    // Done: the current point stored, then closed with OK.
    void accept() override;

private:
    void OnNext();
    void ShowTarget();

    QLabel* m_Target = nullptr;
    StepOnlySpinBox* m_Value = nullptr;
    QPushButton* m_Next = nullptr;
    uicore::AutoPwmWalk m_Walk;
};

// The view's D/A Calibration command: the dialog of the spindle's output kind; after the
// PWM dialog the output returns to map value 0; other kinds are told the feature is not
// set up. Nothing while the machine is busy.
void OpenDacCalibration(QWidget* parent);
