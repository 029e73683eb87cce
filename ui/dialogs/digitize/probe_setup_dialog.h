// The laser probe's own set-up dialog: the power as its two six-bit halves and the
// measuring frequency. Cancel gives back what was passed.
#pragma once

#include <QDialog>

#include "digitize/laser_probe_records.h"

class QSpinBox;
class QtOperatorPrompt;

class CProbeSetupDlg : public QDialog {
    Q_OBJECT
public:
    CProbeSetupDlg(const laserprobe::DialogValues& passed, QWidget* parent = nullptr);
    laserprobe::DialogValues Chosen() const;

private:
    QSpinBox* m_PowerHigh = nullptr;
    QSpinBox* m_PowerLow = nullptr;
    QSpinBox* m_Frequency = nullptr;
};

// The set-up dialog on the screen's thread whichever thread asks, waiting for it; the
// values passed when it is cancelled or the prompt was abandoned at close.
laserprobe::DialogValues RunProbeSetupDialog(QtOperatorPrompt& prompt, const laserprobe::DialogValues& passed);
