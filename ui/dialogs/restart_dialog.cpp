// The restart setup dialog over the restart list of the restart recorder.
#include "ui/dialogs/restart_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

#include "data/texts/texts.h"
#include "motion/file_restart.h"
#include "platform/operator_services.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/job_file_dialogs.h"

using ui::WithControlId;

namespace {

// Builds a dialog in which the operator picks a job file, a line and a set of options, and packs
// them into one request. Picking a row in the list copies that record's path, line and start
// positions into the dialog, while typing or browsing gives a path that belongs to no record. The
// "Use saved start positions" box follows this: it can be ticked for a record's path and is
// cleared and disabled for another one. The path field's change signal drives that switch, with
// m_RecordShown telling the handler where the new text came from. OK checks the line number first
// and then fills m_Request.
struct OptionBox {
    int id;
    const char* text;
    // Pointer to the int member this box stands for, so the constructor and accept() read and
    // write the choice through the same table row.
    int uicore::RestartChoices::*choice;
};
// In the dialog's order, below "Use saved start positions".
constexpr OptionBox kOptionBoxes[] = {
    {ui::kRestartSingleStep, "Single step mode", &uicore::RestartChoices::singleStep},
    {ui::kRestartVertical, "Restore vertical axis", &uicore::RestartChoices::restoreVertical},
    {ui::kRestartSkipToFeed, "Skip to first feed move", &uicore::RestartChoices::skipToFeed},
    {ui::kRestartCommand, "Use restart command", &uicore::RestartChoices::useRestartCommand},
    {ui::kRestartFeedCommand, "Use restart feed command", &uicore::RestartChoices::useRestartFeed},
    {ui::kRestartRapidCommand, "Use restart rapid command", &uicore::RestartChoices::useRestartRapid},
    {ui::kRestartWait, "Wait for user", &uicore::RestartChoices::waitForUser},
};

}  // namespace

CRestartDlg::CRestartDlg(const uicore::RestartChoices& choices, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Restart Setup");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Recent Files:", this));
    m_List = WithControlId(ui::kRestartList, new QListWidget(this));
    layout->addWidget(m_List);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("File Path:", this), 0, 0);
    m_Path = WithControlId(ui::kRestartPath, new QLineEdit(this));
    fields->addWidget(m_Path, 0, 1);
    auto* browse = WithControlId(ui::kRestartBrowse, new QPushButton("...", this));
    // Otherwise Enter would press this button while it has the focus, instead of OK.
    browse->setAutoDefault(false);
    fields->addWidget(browse, 0, 2);
    fields->addWidget(new QLabel("Line Number:", this), 1, 0);
    m_Line = WithControlId(ui::kRestartLine, new QLineEdit(this));
    fields->addWidget(m_Line, 1, 1);
    layout->addLayout(fields);
    auto* group = new QGroupBox("Options", this);
    auto* boxes = new QGridLayout(group);
    m_UseSaved = WithControlId(ui::kRestartUseSaved, new QCheckBox("Use saved start positions", group));
    m_UseSaved->setChecked(choices.useSavedStart != 0);
    boxes->addWidget(m_UseSaved, 0, 0);
    for (size_t i = 0; i < m_Options.size(); ++i) {
        const OptionBox& o = kOptionBoxes[i];
        m_Options[i] = WithControlId(o.id, new QCheckBox(o.text, group));
        m_Options[i]->setChecked(choices.*o.choice != 0);
        // The saved positions box holds cell 0, so option i takes cell i + 1 of a grid two wide: i
        // = 0 lands in row 0, column 1 and i = 6 in row 3, column 1.
        boxes->addWidget(m_Options[i], static_cast<int>(i + 1) / 2, static_cast<int>(i + 1) % 2);
    }
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(this);
    WithControlId(1, buttons->addButton("OK", QDialogButtonBox::AcceptRole))->setDefault(true);
    WithControlId(2, buttons->addButton("Cancel", QDialogButtonBox::RejectRole));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRestartDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &CRestartDlg::OnBrowse);
    connect(m_Path, &QLineEdit::textChanged, this, &CRestartDlg::OnPathChanged);

    ExcludeFromTranslation(0, 1);
    ui::TranslateDialog(g_ProgramFolder, "RESTARTDLG.INI", this);
    m_StartPositions.fill(0.0f);
    const int count = g_FileRestart.entryCount;
    for (int b = 0; b < count; ++b) {
        // The list row equals the entry's index, which lets the selection handler pass its row
        // straight to ShowRestartRecord().
        m_List->insertItem(b, QString::fromUtf8(uicore::RestartListText(g_FileRestart.entries[b]).c_str()));
    }
    if (count <= 0) {
        m_RecordShown = false;
        m_Path->clear();
        // An empty path is no record's: the box is disabled and cleared.
        OnPathChanged();
        m_Line->setText("1");
    } else {
        // The last entry is preselected: with three entries, row 2.
        ShowRestartRecord(count - 1);
        m_List->setCurrentRow(count - 1);
    }
    // Connected after the first selection, so the record above is not loaded twice. Row -1 means
    // that no row is current.
    connect(m_List, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) ShowRestartRecord(row);
    });
}

void CRestartDlg::ShowRestartRecord(int n) {
    if (n < 0 || n >= g_FileRestart.entryCount) return;
    const RestartEntry& entry = g_FileRestart.entries[n];
    // Must be set before setText(), whose change signal runs OnPathChanged() at once and uses up
    // the flag.
    m_RecordShown = true;
    m_Path->setText(QString::fromUtf8(entry.name));
    // The same text again changes nothing, but the record still decides the box.
    if (m_RecordShown) OnPathChanged();
    m_Line->setText(QString::number(entry.lineNumber));
    for (int axis = 0; axis < app::kMaxAxes; ++axis) m_StartPositions[axis] = entry.offsets[axis];
}

void CRestartDlg::OnPathChanged() {
    if (m_RecordShown) {
        m_UseSaved->setEnabled(true);
        // The tick taken away when the path left the records comes back here. For example, a
        // ticked box sets m_Remembered to 1 at the first typed character, and picking a record
        // ticks it again and resets m_Remembered to -1, which stands for nothing remembered.
        if (m_Remembered >= 0) m_UseSaved->setChecked(m_Remembered != 0);
        m_Remembered = -1;
        m_RecordShown = false;
        return;
    }
    m_UseSaved->setEnabled(false);
    // Stored at the first change only. At the second keystroke the box is already cleared, and
    // storing again would lose the operator's tick.
    if (m_Remembered < 0) m_Remembered = m_UseSaved->isChecked() ? 1 : 0;
    m_UseSaved->setChecked(false);
}

void CRestartDlg::OnBrowse() {
    const std::optional<std::string> chosen = ui::AskOpenJobFile(this);
    if (!chosen) return;
    m_RecordShown = false;
    m_Path->setText(QString::fromUtf8(chosen->c_str()));
    m_Line->setText("1");
}

void CRestartDlg::accept() {
    int line = 0;
    // On text that is not accepted the dialog stays open, m_Request keeps its old contents and the
    // field is selected for retyping.
    if (!uicore::ReadRestartLine(m_Line->text().toStdString(), line)) {
        platform::GetOperatorPrompt().MessageBox(TranslateText("Please enter an integer."), "",
                                                 {platform::BoxButtons::Ok, platform::BoxIcon::Warning});
        m_Line->setFocus();
        m_Line->selectAll();
        return;
    }
    m_Request.path = m_Path->text().toStdString();
    m_Request.line = line;
    m_Request.choices.useSavedStart = m_UseSaved->isChecked() ? 1 : 0;
    for (size_t i = 0; i < m_Options.size(); ++i) {
        m_Request.choices.*kOptionBoxes[i].choice = m_Options[i]->isChecked() ? 1 : 0;
    }
    // Copied whether or not the box is ticked: the offsets of the record shown last, or zeros if
    // none was shown.
    m_Request.startPositions = m_StartPositions;
    QDialog::accept();
}
