// The command history dialog.
#include "ui/dialogs/history_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/settings/settings.h"
#include "data/texts/texts.h"
#include "ui/core/frame/history_list.h"
#include "ui/dialogs/dialog_controls.h"

using ui::WithControlId;

// The history is held by reference, not copied, so it must outlive the dialog. The controls are
// built first because OnInitDialog dereferences them.
CHistoryDlg::CHistoryDlg(const CommandHistory& history, QWidget* parent) : QDialog(parent), m_History(history) {
    setWindowTitle("Command History");
    BuildControls();
    OnInitDialog();
}

void CHistoryDlg::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Select command to execute:", this));
    m_List = WithControlId(ui::kHistoryList, new QListWidget(this));
    m_List->setMinimumSize(320, 200);
    layout->addWidget(m_List);
    auto* show = new QGroupBox("Show:", this);
    auto* showLayout = new QHBoxLayout(show);
    m_Files = WithControlId(ui::kHistoryFiles, new QCheckBox("Files", show));
    m_Commands = WithControlId(ui::kHistoryCommands, new QCheckBox("Commands", show));
    showLayout->addWidget(m_Files);
    showLayout->addWidget(m_Commands);
    layout->addWidget(show);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = WithControlId(1, buttons->addButton("OK", QDialogButtonBox::AcceptRole));
    WithControlId(2, buttons->addButton("Cancel", QDialogButtonBox::RejectRole));
    ok->setDefault(true);
    layout->addWidget(buttons);
    // The accept slot is virtual, so OK ends up in CHistoryDlg::accept, the same place the double
    // click reaches.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_List, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    // The boxes are connected by clicked, not toggled: setChecked() emits only toggled, so
    // OnFilterClicked can correct the boxes without calling itself again.
    connect(m_Files, &QCheckBox::clicked, this, [this] { OnFilterClicked(false); });
    connect(m_Commands, &QCheckBox::clicked, this, [this] { OnFilterClicked(true); });
}

void CHistoryDlg::OnInitDialog() {
    ExcludeFromTranslation(0, 1);
    ui::TranslateDialog(g_ProgramFolder, "HISTORYDLG.INI", this);
    m_Files->setChecked(g_HistoryFilterFiles != 0);
    m_Commands->setChecked(g_HistoryFilterCommands != 0);
    FillList();
}

// Rebuilds the list from the two global filter flags rather than from the boxes, so the flags must
// be up to date before the call.
void CHistoryDlg::FillList() {
    m_List->clear();
    for (const std::string& line : uicore::HistoryLines(m_History, g_HistoryFilterFiles != 0, g_HistoryFilterCommands != 0)) {
        m_List->addItem(QString::fromUtf8(line.c_str()));
    }
    // The first row is preselected, so Enter straight after opening picks the top entry. With an
    // empty list no row becomes current.
    if (m_List->count() > 0) m_List->setCurrentRow(0);
}

// The argument tells which box was clicked, since the rule looks at both states and that click.
// Its answer may differ from what the boxes show, so it is written to the flags and back to both
// boxes before the refill. The flags are globals and set up the next dialog too.
void CHistoryDlg::OnFilterClicked(bool commands) {
    const uicore::HistoryFilter filter =
        uicore::HistoryFilterAfterClick(m_Files->isChecked(), m_Commands->isChecked(), commands);
    g_HistoryFilterFiles = filter.files ? 1 : 0;
    g_HistoryFilterCommands = filter.commands ? 1 : 0;
    m_Files->setChecked(filter.files);
    m_Commands->setChecked(filter.commands);
    FillList();
}

// Copies the text before closing. With no current row the dialog still closes, and the selection
// is an empty string.
void CHistoryDlg::accept() {
    const QListWidgetItem* item = m_List->currentItem();
    m_Selected = item != nullptr ? item->text().toStdString() : std::string();
    QDialog::accept();
}
