// The button options dialog 115.
#include "ui/dialogs/button_options_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/settings/settings.h"
#include "data/texts/texts.h"
#include "ui/panels/button_set.h"
#include "ui/core/dialogs/button_options_rules.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/panels/smart_button.h"

namespace {

// Lets the user pick one of the panel's buttons and edit its label and command. FillList rebuilds
// the combo box from the live buttons and ShowSelected loads the chosen one into the fields.
// Changing the selection or pressing OK writes the fields back through ApplyShown. m_Shown
// remembers which line the fields belong to, and m_Filling silences the selection signal while the
// list is rebuilt.
constexpr int kList = 1011;
constexpr int kLabel = 1012;
constexpr int kCommand = 1013;
constexpr int kDefaults = 1014;
constexpr int kOk = 1;
constexpr int kFieldChars = 99;

}  // namespace

CButtonOptionsDlg::CButtonOptionsDlg(CButtonSet& panel, QWidget* parent) : QDialog(parent), m_Panel(panel) {
    setWindowTitle("Modify Button Properties");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Select the button to modify:", this), 0, 0, 1, 2);
    m_List = ui::WithControlId(kList, new QComboBox(this));
    grid->addWidget(m_List, 1, 0, 1, 2);
    auto* box = new QGroupBox("Button Parameters", this);
    auto* fields = new QGridLayout(box);
    m_Label = ui::WithControlId(kLabel, new QLineEdit(box));
    m_Command = ui::WithControlId(kCommand, new QLineEdit(box));
    m_Label->setMaxLength(kFieldChars);
    m_Command->setMaxLength(kFieldChars);
    fields->addWidget(new QLabel("Label", box), 0, 0);
    fields->addWidget(m_Label, 0, 1);
    fields->addWidget(new QLabel("G-Code", box), 1, 0);
    fields->addWidget(m_Command, 1, 1);
    grid->addWidget(box, 2, 0, 1, 2);
    auto* ok = ui::WithControlId(kOk, new QPushButton("OK", this));
    m_Defaults = ui::WithControlId(kDefaults, new QPushButton("Defaults", this));
    ok->setDefault(true);
    grid->addWidget(ok, 3, 0);
    grid->addWidget(m_Defaults, 3, 1);
    connect(ok, &QPushButton::clicked, this, &CButtonOptionsDlg::accept);
    connect(m_Defaults, &QPushButton::clicked, this, &CButtonOptionsDlg::OnDefaults);
    connect(m_List, &QComboBox::currentIndexChanged, this, &CButtonOptionsDlg::OnSelectionChange);
    ExcludeFromTranslation(0, 1);
    ui::TranslateDialog(g_ProgramFolder, "BTNOPTIONSDLG.INI", this);
    // Runs last because it needs the controls built above. The selection signal is already
    // connected by now, and m_Filling keeps it from acting during this first fill.
    FillList(0);
}

// A list line is not a button index: the index into Buttons() is kept in the line's item data.
// Returns null for line -1, an index out of range or a button that is not a user button, so
// callers test the result.
CSmartButton* CButtonOptionsDlg::ButtonOfLine(int line) const {
    if (line < 0 || line >= m_List->count()) return nullptr;
    const int index = m_List->itemData(line).toInt();
    const std::vector<CSmartButton*>& buttons = m_Panel.Buttons();
    if (index < 0 || index >= static_cast<int>(buttons.size())) return nullptr;
    CSmartButton* button = buttons[static_cast<std::size_t>(index)];
    return uicore::IsUserButtonType(button->Type()) ? button : nullptr;
}

void CButtonOptionsDlg::FillList(int line) {
    // clear() and the first addItem() both change the combo box's current index and emit its
    // signal. Without this flag OnSelectionChange would run in the middle of the rebuild and start
    // another one.
    m_Filling = true;
    m_List->clear();
    std::vector<uicore::PanelButtonText> texts;
    for (const CSmartButton* button : m_Panel.Buttons()) {
        texts.push_back({button->Type(), button->Number(), button->text().toStdString(), button->SecondText()});
    }
    for (const uicore::ButtonOptionLine& entry : uicore::ButtonOptionLines(texts)) {
        m_List->addItem(QString::fromStdString(entry.text), entry.index);
    }
    // A line past the end selects nothing, so an empty list gives -1 and ShowSelected then finds
    // no button.
    m_List->setCurrentIndex(line < m_List->count() ? line : -1);
    m_Filling = false;
    ShowSelected();
}

void CButtonOptionsDlg::ShowSelected() {
    // Recorded before the null test, so m_Shown follows the list even when no button can be shown.
    m_Shown = m_List->currentIndex();
    CSmartButton* button = ButtonOfLine(m_Shown);
    if (button == nullptr) return;
    m_Command->setText(QString::fromStdString(button->SecondText()));
    m_Label->setText(button->text());
    m_Defaults->setEnabled(uicore::ButtonDefaultsDiffer(button->Number()));
}

void CButtonOptionsDlg::ApplyShown() {
    CSmartButton* button = ButtonOfLine(m_Shown);
    if (button == nullptr) return;
    // The old texts are read before the button is overwritten, because RecordButtonEdit at the end
    // needs both the old and the new ones.
    const std::string oldLabel = button->text().toStdString();
    const std::string oldCommand = button->SecondText();
    ButtonInfo record;
    GetButtonInfo(*button, record);
    record.secondText = m_Command->text().left(kFieldChars).toStdString();
    record.firstText = m_Label->text().left(kFieldChars).toStdString();
    button->SetButtonInfo(record);
    button->setText(QString::fromStdString(record.firstText));
    uicore::RecordButtonEdit(record.number, record.firstText, record.secondText, oldLabel, oldCommand);
}

// The combo box has already moved to the new line here, but m_Shown still names the previous one,
// so ApplyShown saves the fields to the button they were loaded from. The list is then rebuilt
// from the buttons' current texts.
void CButtonOptionsDlg::OnSelectionChange(int line) {
    if (m_Filling) return;
    ApplyShown();
    FillList(line);
}

void CButtonOptionsDlg::OnDefaults() {
    CSmartButton* button = ButtonOfLine(m_Shown);
    if (button == nullptr) return;
    std::string label;
    std::string command;
    if (uicore::RestoreButtonDefaults(button->Number(), label, command)) {
        ButtonInfo record;
        GetButtonInfo(*button, record);
        record.firstText = label;
        record.secondText = command;
        button->SetButtonInfo(record);
        button->setText(QString::fromStdString(label));
    }
    // Reloads the fields from the first line's button without calling ApplyShown, so text typed
    // but not yet applied is dropped.
    FillList(0);
}

void CButtonOptionsDlg::accept() {
    ApplyShown();
    QDialog::accept();
}
