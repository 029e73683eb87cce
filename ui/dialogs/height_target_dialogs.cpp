// The height panels' target dialogs 141 and 144.
#include "ui/dialogs/height_target_dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/texts/texts.h"
#include "ui/core/panels/height_panel_rules.h"
#include "ui/dialogs/dialog_controls.h"

namespace {
constexpr int kTargetField = 1279;
constexpr int kAutoButton = 1280;
constexpr int kOk = 1;
constexpr int kCancel = 2;
}  // namespace

// Builds the part both dialogs share but does not translate it. Each derived constructor calls
// Translate() itself, after adding any controls of its own.
CHeightTargetDlg::CHeightTargetDlg(const char* caption, const std::string& target, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(caption);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Target Voltage:", this), 0, 0);
    m_Target = ui::WithControlId(kTargetField, new QLineEdit(QString::fromStdString(target), this));
    m_Target->setAlignment(Qt::AlignRight);
    grid->addWidget(m_Target, 0, 1);
    auto* ok = ui::WithControlId(kOk, new QPushButton("OK", this));
    auto* cancel = ui::WithControlId(kCancel, new QPushButton("Cancel", this));
    ok->setDefault(true);
    grid->addWidget(ok, 1, 0);
    grid->addWidget(cancel, 1, 1);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Works on the controls present at the time of the call, so it belongs at the end of a derived
// constructor.
void CHeightTargetDlg::Translate(const char* languageFile) {
    ExcludeFromTranslation(0, 1);
    ui::TranslateDialog(g_ProgramFolder, languageFile, this);
}

// Returns the field exactly as typed, neither parsed nor trimmed; an empty field gives an empty
// string.
std::string CHeightTargetDlg::TargetText() const { return m_Target->text().toStdString(); }

CTHCSetTargetDlg::CTHCSetTargetDlg(const std::string& target, QWidget* parent)
    : CHeightTargetDlg("Set THC Target Voltage", target, parent) {
    Translate("THCSET.INI");
}

CLHCSetTargetDlg::CLHCSetTargetDlg(const std::string& target, QWidget* parent)
    : CHeightTargetDlg("Set LHC Target Voltage", target, parent) {
    auto* autoButton = ui::WithControlId(kAutoButton, new QPushButton("Auto", this));
    // The cast relies on the base constructor having installed a QGridLayout; another layout type
    // there would make it undefined behaviour. Column 2 places the button right of the field.
    static_cast<QGridLayout*>(layout())->addWidget(autoButton, 0, 2);
    connect(autoButton, &QPushButton::clicked, this, &CLHCSetTargetDlg::OnAuto);
    Translate("LHCSET.INI");
}

void CLHCSetTargetDlg::OnAuto() {
    // The voltage is read at the moment of the click, not when the dialog opened. It replaces
    // whatever was typed and can still be edited before OK.
    m_Target->setText(QString::fromStdString(uicore::LhcVoltsText(g_LhcSettings.shownVoltage)));
}
