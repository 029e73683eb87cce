// The Tool Library page.
#include "ui/dialogs/tool_library_page.h"

#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>

#include "data/settings/settings.h"
#include "data/settings/settings_tools.h"
#include "data/settings/stored_positions.h"
#include "data/texts/texts.h"
#include "files/user_data/positions.h"
#include "platform/files.h"
#include "platform/operator_services.h"
#include "platform/text_encoding.h"
#include "ui/core/dialogs/position_sheet_rules.h"
#include "ui/core/dialogs/tool_library_files.h"
#include "ui/dialogs/dialog_controls.h"

using ui::WithControlId;

namespace {

// Edits tool records in place in g_PositionRecords and moves them to and from library files.
// Selecting a row, leaving a number field or saving runs StoreShownTool, which writes the edits to
// the record of m_Shown and then refills the list and the fields from the records. m_Shown is the
// row whose values are in the fields; it lags behind the list's current row during a selection
// change, which is how the old tool gets stored before the new one appears. OnInitDialog must run
// once after construction to fill the page.
void Warn(const char* text) {
    platform::GetOperatorPrompt().MessageBox(TranslateText(text), TranslateText("Error"),
                                             {platform::BoxButtons::Ok, platform::BoxIcon::Warning});
}

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }
void SetText(QLineEdit* edit, const std::string& text) { edit->setText(QString::fromStdString(text)); }

}  // namespace

namespace ui {

// Serves both directions: save accepts a name that does not exist yet, load requires an existing
// file. Qt adds the default suffix only to a name without one, so "mill" comes back as "mill.tls"
// but "mill.txt" stays as typed and is left to the extension check in OnSave.
std::optional<std::string> AskToolLibraryFile(QWidget* parent, bool save) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter("Tool Library File(*.tls)");
    dialog.setDefaultSuffix("tls");
    if (g_LastToolLibrary[0] != '\0') {
        dialog.selectFile(QString::fromUtf8(platform::ResolvePath(g_LastToolLibrary).c_str()));
    } else {
        dialog.setDirectory(QString::fromUtf8(platform::ResolvePath(g_ProgramFolder).c_str()));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace ui

CSposPageToolLib::CSposPageToolLib(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("Tools:", this));
    m_List = WithControlId(ui::kToolList, new QListWidget(this));
    left->addWidget(m_List);
    layout->addLayout(left);
    auto* form = new QFormLayout;
    m_Description = WithControlId(ui::kToolDescription, new QLineEdit(this));
    form->addRow(new QLabel("Description:", this), m_Description);
    const std::pair<int, const char*> fields[] = {
        {ui::kToolNominal, "Nominal Diameter:"}, {ui::kToolActual, "Actual Diameter:"},
        {ui::kToolCompensation, "Compensation:"}, {ui::kToolHeightOffset, "Height Offset:"},
        {ui::kToolHeight, "Tool Height:"},        {ui::kToolMaxCurrent, "Max Current:"},
        {ui::kToolMaxRpm, "Max RPMs:"}};
    for (const auto& [id, label] : fields) {
        auto* edit = WithControlId(id, new QLineEdit(this));
        // The filter goes on the seven number fields only. The description has none, so its text
        // waits for the next call of StoreShownTool.
        edit->installEventFilter(this);
        form->addRow(new QLabel(label, this), edit);
    }
    auto* files = new QHBoxLayout;
    auto* load = WithControlId(ui::kToolLoad, new QPushButton("Load", this));
    auto* save = WithControlId(ui::kToolSave, new QPushButton("Save", this));
    // Inside a QDialog an auto-default button can be clicked by Enter, so finishing a number with
    // Enter could otherwise start a load or a save.
    load->setAutoDefault(false);
    save->setAutoDefault(false);
    files->addWidget(load);
    files->addWidget(save);
    form->addRow(files);
    m_LibraryName = WithControlId(ui::kToolLibraryName, new QLabel(this));
    m_LibraryName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(new QLabel("Current Library File:", this), m_LibraryName);
    layout->addLayout(form);
    connect(m_List, &QListWidget::currentRowChanged, this, &CSposPageToolLib::OnSelectionChanged);
    connect(load, &QPushButton::clicked, this, &CSposPageToolLib::OnLoad);
    connect(save, &QPushButton::clicked, this, &CSposPageToolLib::OnSave);
}

QLineEdit* CSposPageToolLib::Field(int id) const { return ui::FindControlAs<QLineEdit>(this, id); }

// Rows count from 0 and tools from 1: row 0 asks for the record of tool 1.
int CSposPageToolLib::RecordOf(int listIndex) const { return ToolRecordIndex(listIndex + 1); }

void CSposPageToolLib::OnInitDialog() {
    m_Initialised = true;
    ExcludeFromTranslation(0, 1);
    // Translation comes before FillList because that puts the library path into a label, and the
    // walk would look the path up as if it were a dialog text.
    ui::TranslateDialog(g_ProgramFolder, "TOOLDLG.INI", this);
    FillList(0);
}

bool CSposPageToolLib::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && m_Initialised) StoreShownTool();
    // The event is passed on, so the field still handles its own loss of focus.
    return QWidget::eventFilter(watched, event);
}

void CSposPageToolLib::FillList(int select) {
    const int count = g_PositionRecords != nullptr ? g_ToolCount : 0;
    // Clearing the list and setting the row emit currentRowChanged. The flag makes
    // OnSelectionChanged ignore these, which would otherwise store half-updated state and call
    // FillList again from within itself.
    m_Filling = true;
    // Items are rebuilt only when the number of tools changes; otherwise they are reused and the
    // current row survives. Without records the count is 0 and the list ends up empty.
    if (m_List->count() != count) {
        m_List->clear();
        for (int i = 0; i < count; ++i) m_List->addItem(new QListWidgetItem);
    }
    for (int i = 0; i < count; ++i) {
        const PositionRecord& record = g_PositionRecords[RecordOf(i)];
        m_List->item(i)->setText(QString::fromStdString(uicore::RecordDisplayText(record)));
        m_List->item(i)->setData(Qt::UserRole, RecordOf(i));
    }
    if (select >= 0 && select < m_List->count()) m_List->setCurrentRow(select);
    m_Filling = false;
    // Taken from the list rather than from select, since a select outside the list leaves the
    // current row as it was.
    m_Shown = m_List->currentRow();
    ShowSelected();
}

void CSposPageToolLib::ShowSelected() {
    const int row = m_List->currentRow();
    if (row < 0 || g_PositionRecords == nullptr) return;
    PositionRecord& record = g_PositionRecords[RecordOf(row)];
    // Showing a tool also writes to it: the computed compensation replaces the one in the record
    // before the fields are filled.
    record.compensation = uicore::ComputedCompensation(record.nominalDiameter, record.actualDiameter, record.compensation);
    m_Description->setText(QString::fromStdString(platform::ToDisplayUtf8(uicore::RecordName(record))));
    SetText(Field(ui::kToolNominal), uicore::FieldText(record.nominalDiameter));
    SetText(Field(ui::kToolActual), uicore::FieldText(record.actualDiameter));
    SetText(Field(ui::kToolCompensation), uicore::FieldText(record.compensation));
    SetText(Field(ui::kToolHeightOffset), uicore::NegatedFieldText(record.heightOffset));
    SetText(Field(ui::kToolHeight), uicore::NegatedFieldText(record.toolHeight));
    SetText(Field(ui::kToolMaxCurrent), uicore::FieldText(record.maxCurrent));
    SetText(Field(ui::kToolMaxRpm), uicore::SpeedFieldText(record.maxSpeed));
    m_LibraryName->setText(QString::fromUtf8(g_LastToolLibrary));
}

void CSposPageToolLib::StoreShownTool() {
    // m_Shown is -1 until a row has been shown, and the fields then belong to no record.
    if (m_Shown < 0 || m_Shown >= m_List->count() || g_PositionRecords == nullptr) return;
    const int tool = m_Shown + 1;
    PositionRecord& record = g_PositionRecords[RecordOf(m_Shown)];
    const uicore::ToolDiameters typed{uicore::FieldValue(Text(Field(ui::kToolNominal))),
                                      uicore::FieldValue(Text(Field(ui::kToolActual))),
                                      uicore::FieldValue(Text(Field(ui::kToolCompensation)))};
    // The stored diameters are taken before the record is changed, because the rule needs both the
    // typed and the former values.
    const uicore::ToolDiameters stored{record.nominalDiameter, record.actualDiameter, record.compensation};
    const uicore::ToolDiameters d = uicore::ApplyDiameterRule(typed, stored);
    SetText(Field(ui::kToolNominal), uicore::FieldText(d.nominal));
    SetText(Field(ui::kToolActual), uicore::FieldText(d.actual));
    SetText(Field(ui::kToolCompensation), uicore::FieldText(d.compensation));
    uicore::StoreRecordText(record, 'T', tool, m_Description->text().toStdString());
    record.nominalDiameter = d.nominal;
    record.actualDiameter = d.actual;
    record.compensation = d.compensation;
    // Both heights use the Negated helpers here and in ShowSelected. Change the two sides
    // together, or a height would not survive being shown and stored again.
    record.heightOffset = uicore::NegatedFieldValue(Text(Field(ui::kToolHeightOffset)));
    record.toolHeight = uicore::NegatedFieldValue(Text(Field(ui::kToolHeight)));
    record.maxCurrent = uicore::FieldValue(Text(Field(ui::kToolMaxCurrent)));
    record.maxSpeed = uicore::SpeedFieldValue(Text(Field(ui::kToolMaxRpm)));
    // Called once the record holds all its new values, since it receives the record itself.
    uicore::ApplyEditedCurrentTool(tool, record);
    // During a selection change the current row is already the new one, so this refill moves
    // m_Shown and the fields on to it.
    FillList(m_List->currentRow());
}

void CSposPageToolLib::OnSelectionChanged(int row) {
    // Any other row means the operator moved on: with m_Shown 0 and row 3, the edits go to the
    // record of row 0 and then row 3 is displayed.
    if (m_Filling || row == m_Shown) return;
    StoreShownTool();
}

void CSposPageToolLib::WriteLibrary(const std::string& path) {
    if (!uicore::WriteToolLibraryFile(path)) {
        Warn("File Creation Failed.");
        return;
    }
    // Reached only after a successful write, so a failed one leaves the former library current.
    std::snprintf(g_LastToolLibrary, sizeof g_LastToolLibrary, "%s", path.c_str());
}

void CSposPageToolLib::ShowStoreAndSave() {
    // The fields must be refreshed first. After a load they still hold the previous library's
    // values, and storing those would overwrite the tool just read.
    ShowSelected();
    StoreShownTool();
    g_Positions.SavePositions();
}

void CSposPageToolLib::OnSave() {
    // Puts pending edits, the description included, into the record before the library is written
    // from the records.
    StoreShownTool();
    const std::optional<std::string> chosen = ui::AskToolLibraryFile(this, true);
    if (!chosen) return;
    if (!uicore::HasToolLibraryExtension(*chosen)) {
        Warn("TLS file extension required.");
        return;
    }
    WriteLibrary(*chosen);
    ShowStoreAndSave();
}

void CSposPageToolLib::OnLoad() {
    if (g_LastToolLibrary[0] != '\0' &&
        platform::GetOperatorPrompt().AskYesNo(TranslateText("Save current libary file?"), TranslateText("Save?"))) {
        // The argument becomes a temporary std::string, so WriteLibrary can print into
        // g_LastToolLibrary without reading from the buffer it is writing.
        WriteLibrary(g_LastToolLibrary);
    }
    const std::optional<std::string> chosen = ui::AskToolLibraryFile(this, false);
    if (chosen) {
        if (!uicore::ReadToolLibraryFile(*chosen)) {
            Warn("Could not open file.");
            return;
        }
        std::snprintf(g_LastToolLibrary, sizeof g_LastToolLibrary, "%s", chosen->c_str());
    }
    ShowStoreAndSave();
}
