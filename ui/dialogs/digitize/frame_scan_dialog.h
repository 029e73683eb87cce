// "Frame Digitizer": a frame moulding scan's settings; Run writes FSCAN.TAP, saves
// FRAMESCAN.POS and submits the program. Calibrate runs L82 on the calibration surface
// and reads "Abort" until that job ends.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "ui/core/dialogs/frame_scan_rules.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

struct FrameScanHooks {
    std::function<void(const std::string&)> submit;  // runs a line at once
    std::function<void()> save;                      // writes FRAMESCAN.POS
    std::function<void()> stop;                      // the stop command
};

class CFrameScan : public QDialog {
    Q_OBJECT
public:
    explicit CFrameScan(FrameScanHooks hooks, QWidget* parent = nullptr);
    ~CFrameScan() override;

    // The job ended: the calibrate button reads "Calibrate" again. Nothing while no frame
    // digitizer is open.
    static void ResetCalibrateButton();
    bool Calibrating() const { return m_Calibrating; }

private:
    QLineEdit* Edit(int id) const;
    QCheckBox* Box(int id) const;
    QRadioButton* Radio(int id) const;
    void Fill(const uicore::FrameScanForm& form);
    uicore::FrameScanForm ReadForm() const;
    void SetOutlineControls(bool enabled);
    void OnScanSide(bool bottom);
    void OnDoOutline();
    void OnScanCentre();
    void OnProbeDirection();
    void OnSliceBox(int n);
    void OnBrowse();
    void OnCalibrate();
    void OnRun();
    void Warn(const std::string& message);

    FrameScanHooks m_Hooks;
    bool m_Calibrating = false;
    QPushButton* m_Calibrate = nullptr;
};

// The open frame digitizer, or null.
extern CFrameScan* g_FrameScanDlg;
