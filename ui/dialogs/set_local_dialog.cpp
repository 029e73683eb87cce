// The set-local dialog.
#include "ui/dialogs/set_local_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/machine_busy.h"
#include "data/texts/texts.h"
#include "platform/c_numbers.h"
#include "ui/dialogs/dialog_controls.h"

using ui::WithControlId;

namespace {
// Asks for a local position per axis and a clearance, and turns the typed texts into an array of
// floats. The constructor makes a row of controls for each possible axis, then fills and shows
// those the machine has. It keeps the displayed positions in m_Shown, and accept() hands them with
// the texts and offsets to uicore::SetLocalRowAnswer(). This constant marks an answer slot without
// a value.
constexpr float kUnset = 1e8f;
}  // namespace

CSetLocalDlg::CSetLocalDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Set Local Coordinates");
    auto* layout = new QVBoxLayout(this);
    auto* local = new QGroupBox("Local Coordinates", this);
    auto* rows = new QGridLayout(local);
    for (int i = 0; i < uicore::kSetLocalRows; ++i) {
        // Each kind of control has its own run of numbers: row 2 has letter 1135, edit 1141 and
        // Height box 1147.
        m_Letters[i] = WithControlId(ui::kLocalFirstLetter + i, new QLabel(local));
        m_Edits[i] = WithControlId(ui::kLocalFirstEdit + i, new QLineEdit(local));
        m_Heights[i] = WithControlId(ui::kLocalFirstHeight + i, new QCheckBox("Height", local));
        for (QWidget* w : {static_cast<QWidget*>(m_Letters[i]), static_cast<QWidget*>(m_Edits[i]),
                           static_cast<QWidget*>(m_Heights[i])}) {
            // Hidden explicitly, as child widgets would otherwise appear together with the dialog.
            // The loop at the end of the constructor shows the rows in use.
            w->hide();
        }
        rows->addWidget(m_Letters[i], i, 0);
        rows->addWidget(m_Edits[i], i, 1);
        rows->addWidget(m_Heights[i], i, 2);
    }
    layout->addWidget(local);
    auto* clearance = new QGroupBox("Vertical Axis Clearance", this);
    auto* clearanceRow = new QHBoxLayout(clearance);
    m_ClearanceBox = WithControlId(ui::kLocalClearanceBox, new QCheckBox(clearance));
    m_Clearance = WithControlId(ui::kLocalClearanceEdit, new QLineEdit(clearance));
    m_Clearance->setEnabled(false);
    clearanceRow->addWidget(m_ClearanceBox);
    clearanceRow->addWidget(m_Clearance);
    layout->addWidget(clearance);
    auto* buttons = new QDialogButtonBox(this);
    // The action role neither accepts nor rejects, so clearing leaves the dialog open.
    auto* clearAll = WithControlId(ui::kLocalClearAll, buttons->addButton("Clear All", QDialogButtonBox::ActionRole));
    clearAll->setAutoDefault(false);
    WithControlId(1, buttons->addButton("OK", QDialogButtonBox::AcceptRole))->setDefault(true);
    WithControlId(2, buttons->addButton("Cancel", QDialogButtonBox::RejectRole));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSetLocalDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(clearAll, &QPushButton::clicked, this, &CSetLocalDlg::OnClearAll);
    connect(m_ClearanceBox, &QCheckBox::toggled, m_Clearance, &QLineEdit::setEnabled);

    ExcludeFromTranslation(0, 1);
    ui::TranslateDialog(g_ProgramFolder, "SETLOCALDLG.INI", this);
    // The control arrays hold kSetLocalRows entries, so a larger axis count is cut to that and a
    // negative one becomes 0.
    m_Rows = std::clamp(GetAxisCount(), 0, uicore::kSetLocalRows);
    for (int i = 0; i < m_Rows; ++i) {
        // Keeps the unrounded value: 1.23456 stays so here while the field reads 1.2346. It is
        // taken once, and the field does not follow the axis while the dialog is open.
        m_Shown[i] = uicore::LocalPosition(g_AxisPosition[i], g_LocalOffset[i], g_WorkOffset[i]);
        char text[64];
        platform::FormatC(text, sizeof text, "%.4f", m_Shown[i]);
        m_Letters[i]->setText(QString(QChar::fromLatin1(g_AxisLetters[i])));
        m_Edits[i]->setText(text);
        m_Letters[i]->show();
        m_Edits[i]->show();
        if (g_AxisKinds[i] == app::kAxisKindVertical) m_Heights[i]->show();
    }
}

void CSetLocalDlg::OnClearAll() {
    // Empties the position fields of the rows in use. The Height boxes and the clearance stay as
    // they are.
    for (int i = 0; i < m_Rows; ++i) m_Edits[i]->clear();
}

void CSetLocalDlg::accept() {
    // Rows past m_Rows are not visited below and keep this mark.
    m_Answer.fill(kUnset);
    for (int i = 0; i < m_Rows; ++i) {
        // The Height box counts for a vertical axis alone, the same condition that made it
        // visible.
        const bool height = g_AxisKinds[i] == app::kAxisKindVertical && m_Heights[i]->isChecked();
        m_Answer[i] = uicore::SetLocalRowAnswer(m_Edits[i]->text().toStdString(), height, g_LocalOffset[i], m_Shown[i]);
    }
    const std::string clearance = m_Clearance->text().toStdString();
    // An empty text must not be read as a number, since a clearance of 0 is a value of its own.
    m_Answer[uicore::kSetLocalClearance] = clearance.empty() ? kUnset : platform::ReadCFloat(clearance.c_str());
    QDialog::accept();
}
