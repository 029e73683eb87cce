// The gas console's error dialogs 147 and 148.
#include "ui/dialogs/gas_error_dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "ui/core/dialogs/gas_error_rules.h"
#include "ui/dialogs/dialog_controls.h"

namespace {

constexpr int kActiveList = 10230;
constexpr int kHistoryList = 10231;
constexpr int kListUpdate = 10229;
constexpr int kLastErrorText = 10227;
constexpr int kLastUpdate = 10228;
constexpr int kDone = 1;

// Clearing first makes a repeated Update replace the old rows instead of adding to them; an empty
// vector leaves an empty list.
void Fill(QListWidget* list, const std::vector<std::string>& lines) {
    list->clear();
    for (const std::string& line : lines) list->addItem(QString::fromStdString(line));
}

}  // namespace

// Builds both lists side by side, then calls Update() last, because Update writes through m_Active
// and m_History and both must exist by then. The dialog therefore opens already filled.
CAutoGasErrorListDlg::CAutoGasErrorListDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Auto Gas Error Lists");
    auto* grid = new QGridLayout(this);
    m_Active = ui::WithControlId(kActiveList, new QListWidget(this));
    m_History = ui::WithControlId(kHistoryList, new QListWidget(this));
    auto* update = ui::WithControlId(kListUpdate, new QPushButton("Update", this));
    auto* done = ui::WithControlId(kDone, new QPushButton("Done", this));
    done->setDefault(true);
    grid->addWidget(new QLabel("Active:", this), 0, 0);
    grid->addWidget(m_Active, 1, 0);
    grid->addWidget(new QLabel("History:", this), 0, 1);
    grid->addWidget(m_History, 1, 1);
    grid->addWidget(update, 2, 0);
    grid->addWidget(done, 2, 1);
    connect(update, &QPushButton::clicked, this, &CAutoGasErrorListDlg::Update);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    Update();
}

// One fetch supplies both lists, so the active errors and the history on screen come from the same
// answer.
void CAutoGasErrorListDlg::Update() {
    const uicore::GasErrorLists lists = uicore::FetchGasErrorLists();
    Fill(m_Active, lists.active);
    Fill(m_History, lists.history);
}

// Lays out one text line above two buttons. The label is created without text, so it stays blank
// if the Update() at the end gets no answer.
CAutoGasLastErrorDlg::CAutoGasLastErrorDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Auto Gas Last Error");
    auto* grid = new QGridLayout(this);
    m_Text = ui::WithControlId(kLastErrorText, new QLabel(this));
    m_Text->setMinimumWidth(240);
    auto* update = ui::WithControlId(kLastUpdate, new QPushButton("Update", this));
    auto* done = ui::WithControlId(kDone, new QPushButton("Done", this));
    done->setDefault(true);
    grid->addWidget(m_Text, 0, 0, 1, 2);
    grid->addWidget(update, 1, 0);
    grid->addWidget(done, 1, 1);
    connect(update, &QPushButton::clicked, this, &CAutoGasLastErrorDlg::Update);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    Update();
}

// An empty optional leaves the label alone, so the last text fetched stays visible when a later
// request brings nothing. This differs from the list dialog, where each Update replaces what is
// shown.
void CAutoGasLastErrorDlg::Update() {
    if (const std::optional<std::string> text = uicore::FetchGasLastError()) {
        m_Text->setText(QString::fromStdString(*text));
    }
}
