/*
 * Shows a modal form of three bounded number boxes and returns their values together as one
 * laserprobe::DialogValues. RunProbeSetupDialog hands the work to the prompt's RunModal, which
 * runs a lambda that builds the dialog, executes it and reads Chosen() only after an accept. The
 * result starts as a copy of the passed values, so any other ending returns them unchanged.
 */
#include "ui/dialogs/digitize/probe_setup_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

#include <memory>

#include "ui/dialogs/dialog_controls.h"
#include "ui/frame/qt_operator_prompt.h"

using ui::WithControlId;

namespace {

constexpr int kHalfMaximum = 63;
constexpr int kFrequencyMaximum = 65535;

QSpinBox* Box(int id, int maximum, int value, QWidget* parent) {
    auto* box = WithControlId(id, new QSpinBox(parent));
    // The range must come before the value: a new QSpinBox stops at 99, so a frequency of 5000 set
    // first would be cut to 99.
    box->setRange(0, maximum);
    box->setValue(value);
    return box;
}

}  // namespace

CProbeSetupDlg::CProbeSetupDlg(const laserprobe::DialogValues& passed, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Probe Setup");
    auto* layout = new QFormLayout(this);
    m_PowerHigh = Box(1001, kHalfMaximum, passed.powerHigh, this);
    m_PowerLow = Box(1002, kHalfMaximum, passed.powerLow, this);
    m_Frequency = Box(1003, kFrequencyMaximum, passed.frequency, this);
    layout->addRow("Power (coarse):", m_PowerHigh);
    layout->addRow("Power (fine):", m_PowerLow);
    layout->addRow("Frequency:", m_Frequency);
    auto* buttons = new QDialogButtonBox(this);
    WithControlId(1, buttons->addButton("OK", QDialogButtonBox::AcceptRole))->setDefault(true);
    WithControlId(2, buttons->addButton("Cancel", QDialogButtonBox::RejectRole));
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

laserprobe::DialogValues CProbeSetupDlg::Chosen() const {
    return {m_PowerHigh->value(), m_PowerLow->value(), m_Frequency->value()};
}

laserprobe::DialogValues RunProbeSetupDialog(QtOperatorPrompt& prompt, const laserprobe::DialogValues& passed) {
    // Shared ownership keeps the result valid for the lambda even if RunModal returns before the
    // lambda has finished.
    auto chosen = std::make_shared<laserprobe::DialogValues>(passed);
    prompt.RunModal([&prompt, chosen, passed] {
        CProbeSetupDlg dialog(passed);
        dialog.setWindowModality(Qt::ApplicationModal);
        // The dialog is a local of the lambda, so it is tracked only around exec() and withdrawn
        // before its destructor runs.
        prompt.TrackModal(&dialog, true);
        if (dialog.exec() == QDialog::Accepted) *chosen = dialog.Chosen();
        prompt.TrackModal(&dialog, false);
    });
    return *chosen;
}
