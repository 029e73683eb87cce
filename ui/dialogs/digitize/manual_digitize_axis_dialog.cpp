// The included-axes dialog of manual digitizing.
#include "ui/dialogs/digitize/manual_digitize_axis_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/settings/settings.h"
#include "data/state/machine_busy.h"
#include "data/texts/texts.h"
#include "ui/dialogs/dialog_controls.h"

using ui::WithControlId;

// Shows a check box per axis slot and, on OK, writes the ticks as 1 or 0 into the caller's array.
// That array is held by reference, so it must outlive the dialog, and closing without OK leaves it
// untouched. Slots below GetAxisCount get their axis letter and start ticked; the others are
// disabled.
CManDigAxisDlg::CManDigAxisDlg(std::array<int, app::kDigitizeAxes>& included, QWidget* parent)
    : QDialog(parent), m_Included(included) {
    setWindowTitle("Select Included Axis");
    auto* layout = new QVBoxLayout(this);
    for (int slot = 0; slot < ui::kManDigAxisBoxes; ++slot) {
        m_Boxes[slot] = WithControlId(ui::kManDigAxisFirst + slot, new QCheckBox(this));
        layout->addWidget(m_Boxes[slot]);
    }
    auto* buttons = new QDialogButtonBox(this);
    WithControlId(1, buttons->addButton("OK", QDialogButtonBox::AcceptRole))->setDefault(true);
    layout->addWidget(buttons);
    ExcludeFromTranslation(0, 1);
    ui::TranslateDialog(g_ProgramFolder, "MANDIGDLG.INI", this);
    for (int slot = 0; slot < ui::kManDigAxisBoxes; ++slot) {
        if (slot < GetAxisCount()) {
            m_Boxes[slot]->setText(QStringLiteral("%1 Axis").arg(QChar(g_AxisLetters[slot])));
            m_Boxes[slot]->setChecked(true);
        } else {
            m_Boxes[slot]->setEnabled(false);
        }
    }
    // A click that unticks either of the first two boxes is reversed at once. The clicked signal
    // comes from the user and not from setChecked, so this cannot call itself.
    for (int slot : {0, 1}) {
        connect(m_Boxes[slot], &QCheckBox::clicked, this, [this, slot] { m_Boxes[slot]->setChecked(true); });
    }
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
}

void CManDigAxisDlg::OnOK() {
    for (int slot = 0; slot < app::kDigitizeAxes; ++slot) {
        // The slot tests come first so that m_Boxes is not indexed past its end. With three axes,
        // slots 3 and up get 0.
        m_Included[slot] = slot < ui::kManDigAxisBoxes && slot < GetAxisCount() && m_Boxes[slot]->isChecked() ? 1 : 0;
    }
    accept();
}
