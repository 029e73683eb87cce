// The position sheets' record pages.
#include "ui/dialogs/position_pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "data/settings/settings.h"
#include "data/settings/settings_folders.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/stored_positions.h"
#include "data/state/axis_positions.h"
#include "data/state/machine_busy.h"
#include "data/texts/texts.h"
#include "platform/operator_services.h"
#include "platform/text_encoding.h"
#include "ui/dialogs/dialog_controls.h"

using ui::WithControlId;
using uicore::SheetPage;

namespace {

// Shows and edits one range of the shared g_PositionRecords array, in which positions, homes and
// tools follow one another. One class serves all three ranges, and controls that a page lacks stay
// null, which later code tests for. The constructor only builds widgets; OnInitDialog must run
// before the page shows a record. After that, a selection change or Go To stores the fields into
// the array and then reloads list and fields from it, while Get Pos changes the fields alone.
constexpr int kAxisTextTaken = 19;

// Limits the axis count to the rows the page has, so loops over the label and edit arrays stay in
// bounds: 8 axes give 6 rows, and a negative count gives 0.
int ShownAxes() { return std::clamp(GetAxisCount(), 0, ui::kPageAxisRows); }

const char* LanguageFile(SheetPage page) { return page == SheetPage::ToolPositions ? "TOOLDLG.INI" : "POSDLG.INI"; }

}  // namespace

CSposPage::CSposPage(SheetPage page, int startIndex, QWidget* parent)
    : QWidget(parent), m_Page(page), m_StartIndex(startIndex) {
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("Positions:", this));
    m_List = WithControlId(ui::kPosList, new QListWidget(this));
    left->addWidget(m_List);
    layout->addLayout(left);
    auto* right = new QVBoxLayout;
    // Tool pages get no name field, so m_Name stays null and storing a tool record leaves its name
    // text alone.
    if (page != SheetPage::ToolPositions) {
        right->addWidget(new QLabel("Position Name:", this));
        m_Name = WithControlId(ui::kPosName, new QLineEdit(this));
        right->addWidget(m_Name);
    }
    if (page == SheetPage::Positions) {
        auto* kinds = new QHBoxLayout;
        m_Absolute = WithControlId(ui::kPosAbsolute, new QRadioButton("Absolute", this));
        m_Local = WithControlId(ui::kPosLocal, new QRadioButton("Local", this));
        auto* group = new QButtonGroup(this);
        group->addButton(m_Absolute);
        group->addButton(m_Local);
        kinds->addWidget(m_Absolute);
        kinds->addWidget(m_Local);
        right->addLayout(kinds);
        m_NoLift = WithControlId(ui::kPosNoLift, new QCheckBox("Do not lift vertical axis", this));
        right->addWidget(m_NoLift);
    }
    if (page == SheetPage::Homes) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel("Clearance:", this));
        m_Clearance = WithControlId(ui::kPosClearance, new QLineEdit(this));
        row->addWidget(m_Clearance);
        right->addLayout(row);
    }
    auto* axes = new QGridLayout;
    // All rows are built hidden, and OnInitDialog shows those of the axes in use. Their control
    // numbers run on from the first, so row 2 has edit 1072 and label 1078.
    for (int i = 0; i < ui::kPageAxisRows; ++i) {
        m_AxisLabels[i] = WithControlId(ui::kPosFirstAxisLabel + i, new QLabel(this));
        m_AxisEdits[i] = WithControlId(ui::kPosFirstAxisEdit + i, new QLineEdit(this));
        m_AxisLabels[i]->hide();
        m_AxisEdits[i]->hide();
        axes->addWidget(m_AxisLabels[i], i, 0);
        axes->addWidget(m_AxisEdits[i], i, 1);
    }
    right->addLayout(axes);
    auto* buttons = new QHBoxLayout;
    m_GetPos = WithControlId(ui::kPosGetPos, new QPushButton("Get Pos", this));
    auto* goTo = WithControlId(ui::kPosGoTo, new QPushButton("Go To", this));
    // Push buttons in a QDialog are auto-default, so without this a page button could take the
    // Enter key from the sheet's OK.
    m_GetPos->setAutoDefault(false);
    goTo->setAutoDefault(false);
    buttons->addWidget(m_GetPos);
    buttons->addWidget(goTo);
    right->addLayout(buttons);
    right->addStretch();
    layout->addLayout(right);
    connect(m_List, &QListWidget::currentRowChanged, this, &CSposPage::OnSelectionChanged);
    connect(m_GetPos, &QPushButton::clicked, this, &CSposPage::OnGetPos);
    connect(goTo, &QPushButton::clicked, this, &CSposPage::OnGoTo);
}

// Record numbers start at 1 and the ranges are contiguous. With 10 positions and 4 homes,
// positions are 1 to 10, homes 11 to 14, and tools start at 15.
int CSposPage::FirstRecord() const {
    switch (m_Page) {
        case SheetPage::Positions: return 1;
        case SheetPage::Homes: return g_PositionCount + 1;
        default: return g_PositionCount + g_HomeCount + 1;
    }
}

int CSposPage::RecordCount() const {
    // A missing array counts as an empty page, which keeps the loops in FillList and the store in
    // StoreShownRecord from touching it.
    if (g_PositionRecords == nullptr) return 0;
    switch (m_Page) {
        case SheetPage::Positions: return g_PositionCount;
        case SheetPage::Homes: return g_HomeCount;
        default: return g_ToolCount;
    }
}

void CSposPage::OnInitDialog() {
    m_Initialised = true;
    ExcludeFromTranslation(0, 1);
    ui::TranslateDialog(g_ProgramFolder, LanguageFile(m_Page), this);
    // The axis letters are set after the translation, so they are shown exactly as configured.
    for (int i = 0; i < ShownAxes(); ++i) {
        m_AxisLabels[i]->setText(QString(QChar::fromLatin1(g_AxisLetters[i])));
        m_AxisLabels[i]->show();
        m_AxisEdits[i]->show();
    }
    // On the tool page a nonzero g_PositionSheetL locks the axis fields and Get Pos; Go To stays
    // usable.
    if (m_Page == SheetPage::ToolPositions) {
        const bool editable = g_PositionSheetL == 0;
        m_GetPos->setEnabled(editable);
        for (QLineEdit* edit : m_AxisEdits) edit->setEnabled(editable);
    }
    FillList(m_StartIndex);
}

// The list is filled again in place when it holds the page's records already, so a
// refill from inside the list's own selection change deletes no item it still uses.
void CSposPage::FillList(int select) {
    // Clearing the list and setting its row both emit currentRowChanged. The flag makes
    // OnSelectionChanged ignore those signals, which would otherwise store half-loaded fields into
    // a record.
    m_Filling = true;
    if (m_List->count() != RecordCount()) {
        m_List->clear();
        for (int i = 0; i < RecordCount(); ++i) m_List->addItem(new QListWidgetItem);
    }
    for (int i = 0; i < RecordCount(); ++i) {
        const PositionRecord& record = g_PositionRecords[RecordOf(i)];
        QListWidgetItem* item = m_List->item(i);
        item->setText(QString::fromStdString(uicore::RecordDisplayText(record)));
        // Each item carries its record number, which OnGoTo reads back.
        item->setData(Qt::UserRole, RecordOf(i));
    }
    // An index outside the list leaves the current row as it stands.
    if (select >= 0 && select < m_List->count()) m_List->setCurrentRow(select);
    m_Filling = false;
    // m_Shown names the record whose values are in the fields, so it has to move together with
    // ShowSelected.
    m_Shown = m_List->currentRow();
    ShowSelected();
}

void CSposPage::ShowSelected() {
    const int row = m_List->currentRow();
    if (row < 0 || g_PositionRecords == nullptr) return;
    const PositionRecord& record = g_PositionRecords[RecordOf(row)];
    if (m_Name != nullptr) m_Name->setText(QString::fromStdString(platform::ToDisplayUtf8(uicore::RecordName(record))));
    for (int i = 0; i < ShownAxes(); ++i) m_AxisEdits[i]->setText(QString::fromStdString(uicore::FieldText(record.axis[i])));
    if (m_Clearance != nullptr) m_Clearance->setText(QString::fromStdString(uicore::FieldText(record.clearance, "%.3f")));
    if (m_Page == SheetPage::Positions) {
        (record.kind == 0 ? m_Absolute : m_Local)->setChecked(true);
        // The stored flag is the reverse of the box: lift 0 means "do not lift" and ticks it. In
        // the line above, kind 0 means absolute.
        m_NoLift->setChecked(record.lift == 0);
    }
}

void CSposPage::StoreShownRecord() {
    // The target is m_Shown and not the list's current row, because the list may have moved on
    // already. Going from row 2 to row 5, the fields still belong to row 2; they are stored there,
    // and the refill at the end then loads row 5.
    if (m_Shown < 0 || m_Shown >= RecordCount()) return;
    const int number = RecordOf(m_Shown);
    PositionRecord& record = g_PositionRecords[number];
    if (m_Page == SheetPage::Positions) {
        record.lift = m_NoLift->isChecked() ? 0 : 1;
        record.kind = m_Absolute->isChecked() ? 0 : 1;
    }
    if (m_Name != nullptr) {
        const std::string name = m_Name->text().toStdString();
        const bool home = m_Page == SheetPage::Homes;
        // Homes are numbered within their own page, positions by record number. With 10 positions,
        // the third home is record 13 but is passed on as 'H' and 3.
        uicore::StoreRecordText(record, home ? 'H' : 'P', home ? m_Shown + 1 : number, name);
    }
    // Only the first 19 characters of a number field are read, here and for the axes below.
    if (m_Clearance != nullptr) record.clearance = uicore::FieldValue(m_Clearance->text().left(kAxisTextTaken).toStdString());
    for (int i = 0; i < ShownAxes(); ++i) {
        record.axis[i] = uicore::FieldValue(m_AxisEdits[i]->text().left(kAxisTextTaken).toStdString());
    }
    // The list text is made from the record, so it must be built again after a store.
    FillList(m_List->currentRow());
}

void CSposPage::OnSelectionChanged(int row) {
    // The second test skips a change back to the record already shown, which needs neither a store
    // nor a reload.
    if (m_Filling || row == m_Shown) return;
    // The record shown so far is stored, which fills the list again and shows the new one.
    StoreShownRecord();
}

void CSposPage::OnGetPos() {
    // A nonzero g_PositionSheetW asks first, and a No leaves the fields as they are.
    if (g_PositionSheetW != 0 &&
        !platform::GetOperatorPrompt().AskYesNo(TranslateText("Are you sure?"), TranslateText("Overwrite positions?"))) {
        return;
    }
    // Pages without the Absolute and Local buttons count as absolute.
    const bool absolute = m_Absolute == nullptr || m_Absolute->isChecked();
    for (int i = 0; i < ShownAxes(); ++i) {
        m_AxisEdits[i]->setText(QString::fromStdString(
            uicore::GetPosText(m_Page, absolute, g_AxisPosition[i], g_WorkOffset[i], g_LocalOffset[i])));
    }
}

void CSposPage::OnGoTo() {
    // Edits must reach the record before the signal, because the sheet closes on it and the caller
    // gets nothing but the record number.
    StoreShownRecord();
    const int row = m_List->currentRow();
    // With nothing selected, as on an empty page, there is no record to go to and the sheet stays
    // open.
    if (row < 0) return;
    Q_EMIT GoToRecord(m_List->item(row)->data(Qt::UserRole).toInt());
}
