// The file list dialog.
#include "ui/dialogs/file_list_dialog.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

#include <functional>
#include <optional>

#include "data/settings/settings.h"
#include "data/texts/texts.h"
#include "platform/operator_services.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/job_file_dialogs.h"

using ui::WithControlId;

CFileListDlg::CFileListDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("File List");
    BuildControls();
    OnInitDialog();
}

// Builds the list and a column of buttons from a local table. The table may go out of scope
// afterwards because connect stores its own copy of each action.
void CFileListDlg::BuildControls() {
    auto* grid = new QGridLayout(this);
    m_ListBox = WithControlId(ui::kFileListBox, new QListWidget(this));
    m_ListBox->setMinimumSize(360, 240);
    grid->addWidget(m_ListBox, 0, 0, 11, 1);
    struct Button {
        int id;
        const char* text;
        std::function<void()> act;
    };
    const Button buttons[] = {
        {ui::kFileListLoad, "Load", [this] { OnLoad(); }},
        {ui::kFileListSave, "Save", [this] { OnSave(); }},
        {ui::kFileListAdd, "Add", [this] { OnAdd(); }},
        {ui::kFileListRemove, "Remove", [this] { Refill(m_List.Remove(Selection())); }},
        {ui::kFileListClear, "Clear", [this] { OnClear(); }},
        {ui::kFileListUp, "Up", [this] { Refill(m_List.MoveUp(Selection())); }},
        {ui::kFileListDown, "Down", [this] { Refill(m_List.MoveDown(Selection())); }},
        {ui::kFileListStat, "Stat", [this] { Refill(m_List.ToggleRun(Selection())); }},
        {1, "Run", [this] { accept(); }},
        {2, "Cancel", [this] { reject(); }},
    };
    int row = 0;
    for (const Button& b : buttons) {
        auto* button = WithControlId(b.id, new QPushButton(b.text, this));
        // Push buttons in a QDialog are auto-default, so a focused one would take over the Enter
        // key. Switching that off leaves Enter to Run.
        button->setAutoDefault(false);
        if (b.id == 1) button->setDefault(true);
        connect(button, &QPushButton::clicked, this, b.act);
        grid->addWidget(button, row++, 1);
    }
}

void CFileListDlg::OnInitDialog() {
    ExcludeFromTranslation(0, 1);
    ui::TranslateDialog(g_ProgramFolder, "FILELISTDLG.INI", this);
    m_List.LoadListPos(uicore::ListPosPath());
    Refill(m_List.FirstNotRun());
}

// Redraws every row from m_List, so it has to follow each change to the entries. The row to select
// is the one the list operation returned; a negative number leaves nothing selected.
void CFileListDlg::Refill(int select) {
    m_ListBox->clear();
    for (const std::string& line : m_List.ShownLines()) m_ListBox->addItem(QString::fromUtf8(line.c_str()));
    m_ListBox->setCurrentRow(select);
    if (select < 0) m_ListBox->clearSelection();
}

// A list widget can have a current item that is not selected, so both are checked. The -1 for no
// selection goes straight to Remove, MoveUp, MoveDown and ToggleRun, and makes accept() return
// early.
int CFileListDlg::Selection() const {
    const QListWidgetItem* item = m_ListBox->currentItem();
    return item != nullptr && item->isSelected() ? m_ListBox->currentRow() : -1;
}

void CFileListDlg::OnLoad() {
    const std::optional<std::string> chosen = ui::AskOpenListFile(this);
    if (!chosen) return;
    // The rows on screen are redrawn only after a successful load; a failed one leaves them as
    // they were.
    if (m_List.LoadListFile(*chosen)) Refill(-1);
}

void CFileListDlg::OnSave() {
    const std::optional<std::string> chosen = ui::AskSaveListFile(this);
    if (chosen) m_List.SaveListFile(uicore::ListFileSaveName(*chosen));
}

void CFileListDlg::OnAdd() {
    const std::optional<std::string> chosen = ui::AskOpenJobFile(this);
    if (chosen && m_List.Add(*chosen)) Refill(-1);
}

void CFileListDlg::OnClear() {
    // An empty list returns before the question, so the operator is not asked to confirm clearing
    // nothing.
    if (m_List.Count() == 0) return;
    if (!platform::GetOperatorPrompt().AskYesNo(TranslateText("Are you sure?"), TranslateText("Clear List?"))) return;
    m_List.Clear();
    Refill(-1);
}

// Without a selection the dialog stays open. Otherwise the mark is set before SaveListPos, so that
// the file written already counts this entry as run.
void CFileListDlg::accept() {
    const int selected = Selection();
    if (selected < 0) return;
    m_List.MarkRun(selected);
    // The widget has not been refilled since MarkRun, so this is the text from before the mark: an
    // entry run for the first time is returned without the leading star.
    m_Selected = m_ListBox->item(selected)->text().toStdString();
    m_List.SaveListPos(uicore::ListPosPath());
    QDialog::accept();
}
