// The outline digitize dialog.
#include "ui/dialogs/digitize/outline_digitize_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "data/settings/settings.h"
#include "data/texts/texts.h"
#include "digitize/outline_scan.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/digitize/digitize_file_dialogs.h"

using ui::WithControlId;
namespace oc = uicore::outline_ctl;

namespace {

// Collects the settings of an outline scan as text and hands them to uicore::RunOutlineForm, which
// either refuses them or returns a line to submit. The constructor fills the controls from
// InitialOutlineForm, and OnOK reads them back into a fresh form, so edits stay in the widgets
// until then. m_Type follows the output radios and steers the browse filter and the required
// extension. A refusal keeps the dialog open; success calls the save callback, then the submit
// callback, then closes.
QString Q(const std::string& text) { return QString::fromUtf8(text.c_str()); }

// A group of two radios, the first checked when `first` holds.
QGroupBox* RadioPair(QWidget* parent, const char* title, int firstId, const char* firstText, int secondId,
                     const char* secondText, bool first, QRadioButton** second) {
    auto* group = new QGroupBox(title, parent);
    auto* row = new QHBoxLayout(group);
    // Both radios have the group box as parent, which makes them exclusive within this pair and
    // independent of the other pairs in the dialog.
    auto* a = WithControlId(firstId, new QRadioButton(firstText, group));
    auto* b = WithControlId(secondId, new QRadioButton(secondText, group));
    row->addWidget(a);
    row->addWidget(b);
    (first ? a : b)->setChecked(true);
    *second = b;
    return group;
}

}  // namespace

CEdgeScan::CEdgeScan(std::function<void(const std::string&)> submit, std::function<void()> save, QWidget* parent)
    : QDialog(parent), m_Submit(std::move(submit)), m_Save(std::move(save)) {
    setWindowTitle("Outline Digitize");
    const uicore::OutlineForm form = uicore::InitialOutlineForm();
    m_Type = form.outputType;
    auto* grid = new QGridLayout(this);
    QRadioButton* dxfSecond = nullptr;
    grid->addWidget(RadioPair(this, "Output", oc::kCsv, "CSV File", oc::kDxf, "DXF File",
                              form.outputType == uicore::kOutlineCsv, &dxfSecond),
                    0, 0, 1, 2);
    // RadioPair hands back only its second radio, so the first is looked up by object name, "ctl"
    // followed by its control number.
    m_Csv = findChild<QRadioButton*>(QStringLiteral("ctl%1").arg(oc::kCsv));
    grid->addWidget(new QLabel("File Name:", this), 1, 0);
    grid->addWidget(WithControlId(oc::kName, new QLineEdit(this)), 1, 1);
    auto* browse = WithControlId(oc::kBrowse, new QPushButton("Browse", this));
    grid->addWidget(browse, 1, 2);
    // Each row points at a string inside form, so form has to stay alive until the loop below has
    // copied the texts into the fields.
    struct Row {
        int id;
        const char* label;
        const std::string* text;
    } rows[] = {
        {oc::kIncrement, "Scan Increment:", &form.increment},
        {oc::kFeed, "Scan Feedrate:", &form.feed},
        {oc::kFirstMove, "Initial Y Move Distance:", &form.firstMove},
        {oc::kBackOff, "Degrees to Back Off on Stuck Probe:", &form.backOff},
        {oc::kDiameter, "Probe Stylus Diameter:", &form.diameter},
        {oc::kTrigger, "Probe Trigger Adjustment:", &form.trigger},
    };
    int line = 2;
    for (const Row& row : rows) {
        grid->addWidget(new QLabel(row.label, this), line, 0);
        auto* edit = WithControlId(row.id, new QLineEdit(this));
        edit->setText(Q(*row.text));
        grid->addWidget(edit, line++, 1);
    }
    grid->addWidget(RadioPair(this, "Scan", oc::kHalfTurn, "180 Degree Scan", oc::kFullTurn, "360 Degree Scan",
                              !form.fullTurn, &m_FullTurn),
                    line++, 0, 1, 2);
    // Only a value above zero selects Positive; OnOK turns the choice back into 1 or -1.
    grid->addWidget(RadioPair(this, "X Scan Direction", oc::kXPositive, "Positive", oc::kXNegative, "Negative",
                              form.xDirection > 0, &m_XNegative),
                    line++, 0, 1, 2);
    grid->addWidget(RadioPair(this, "Y Scan Direction", oc::kYPositive, "Positive", oc::kYNegative, "Negative",
                              form.yDirection > 0, &m_YNegative),
                    line++, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(this);
    WithControlId(1, buttons->addButton("OK", QDialogButtonBox::AcceptRole))->setDefault(true);
    WithControlId(2, buttons->addButton("Cancel", QDialogButtonBox::RejectRole));
    grid->addWidget(buttons, line, 0, 1, 3);

    ExcludeFromTranslation(0, 1);
    ui::TranslateDialog(g_ProgramFolder, "EDGEDIGDLG.INI", this);
    g_DoOutlineScan = 0;

    // The clicked signal fires for user clicks only, so the radio checked during construction does
    // not run OnType.
    connect(m_Csv, &QRadioButton::clicked, this, [this] { OnType(uicore::kOutlineCsv); });
    connect(dxfSecond, &QRadioButton::clicked, this, [this] { OnType(uicore::kOutlineDxf); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Gives the line edit with this control number; OnOK tests for null where the number comes from a
// refusal.
QLineEdit* CEdgeScan::Edit(int id) const { return ui::FindControlAs<QLineEdit>(this, id); }

// The name is dropped because its extension belongs to the type chosen before. Clicking the radio
// that is already selected clears it as well.
void CEdgeScan::OnType(int type) {
    m_Type = type;
    Edit(oc::kName)->clear();
}

void CEdgeScan::OnBrowse() {
    const bool csv = m_Type == uicore::kOutlineCsv;
    // Any type other than CSV is settled as DXF here, so that the filter, the extension check and
    // the form in OnOK agree.
    if (!csv) m_Type = uicore::kOutlineDxf;
    const std::optional<std::string> chosen = ui::AskSaveDigitizeFile(
        this, csv ? "Comma Seperated Value files (*.csv)|*.csv||" : "DXF files (*.dxf)|*.dxf||", csv ? "csv" : "dxf",
        Edit(oc::kName)->text().toStdString(), g_ProgramFolder);
    if (!chosen) return;
    // A name with the wrong extension is reported and discarded; the field keeps what it held
    // before browsing.
    if (!uicore::HasExtension(*chosen, csv ? "csv" : "dxf")) {
        QMessageBox box(QMessageBox::Warning, QString::fromUtf8(TranslateText("Error")),
                        QString::fromUtf8(TranslateText(csv ? "CSV file extension required."
                                                            : "DXF file extension required.")),
                        QMessageBox::Ok, this);
        box.exec();
        return;
    }
    Edit(oc::kName)->setText(Q(*chosen));
}

// The texts go into the form unparsed, and acceptance is judged by RunOutlineForm alone: an empty
// refusal message means success.
void CEdgeScan::OnOK() {
    uicore::OutlineForm form;
    form.outputType = m_Type;
    form.name = Edit(oc::kName)->text().toStdString();
    form.increment = Edit(oc::kIncrement)->text().toStdString();
    form.feed = Edit(oc::kFeed)->text().toStdString();
    form.backOff = Edit(oc::kBackOff)->text().toStdString();
    form.diameter = Edit(oc::kDiameter)->text().toStdString();
    form.trigger = Edit(oc::kTrigger)->text().toStdString();
    form.firstMove = Edit(oc::kFirstMove)->text().toStdString();
    form.fullTurn = m_FullTurn->isChecked();
    form.xDirection = m_XNegative->isChecked() ? -1 : 1;
    form.yDirection = m_YNegative->isChecked() ? -1 : 1;
    const uicore::OutlineRunResult result = uicore::RunOutlineForm(form);
    if (!result.refusal.message.empty()) {
        QLineEdit* edit = Edit(result.refusal.control);
        // Only Restore::Previous puts an earlier text back; otherwise the operator's entry stays
        // for correction. The field is restored before the message box opens and gets the focus
        // once it closes.
        if (edit != nullptr && result.refusal.restore == uicore::Restore::Previous) {
            edit->setText(Q(result.refusal.restoreText));
        }
        QMessageBox box(QMessageBox::Warning, QString::fromUtf8(TranslateText("Error")),
                        QString::fromUtf8(TranslateText(result.refusal.message.c_str())), QMessageBox::Ok, this);
        box.exec();
        if (edit != nullptr) edit->setFocus();
        return;
    }
    // Saving precedes submitting, and either callback may be empty, in which case it is skipped.
    if (m_Save) m_Save();
    if (m_Submit) m_Submit(result.line);
    accept();
}
