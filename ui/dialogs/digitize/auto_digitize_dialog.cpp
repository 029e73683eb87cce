// The automatic digitize dialog.
#include "ui/dialogs/digitize/auto_digitize_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "data/settings/settings.h"
#include "data/state/machine_busy.h"
#include "data/texts/texts.h"
#include "ui/core/dialogs/digitize_form_text.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/digitize/digitize_file_dialogs.h"

using ui::WithControlId;
namespace ac = ui::auto_ctl;

namespace {

// Collects the settings for an automatic digitize run and hands them on as one text line. The
// constructor loads the controls from the initial form in m_Loaded. OK and Reprocess both read the
// controls back through ReadForm and give the form to a check function, then either show its
// message or pass its line to the m_Submit callback and close. m_Style holds the chosen style
// beside the radio buttons, and OnStyle keeps the retract field in step with it.
QString Q(const std::string& text) { return QString::fromUtf8(text.c_str()); }

}  // namespace

CAutoDigitize::CAutoDigitize(std::function<void(const std::string&)> submit, QWidget* parent)
    : QDialog(parent), m_Submit(std::move(submit)), m_Loaded(uicore::InitialAutoDigitizeForm()) {
    setWindowTitle("Automatic Digitize");
    auto* grid = new QGridLayout(this);
    m_UpDown = WithControlId(ac::kUpDown, new QRadioButton("Up/Down", this));
    m_UpDownSide = WithControlId(ac::kUpDownSide, new QRadioButton("Up/Down/Side", this));
    // Both styles start disabled; the retract setting further down decides which of them may be
    // chosen.
    m_UpDown->setEnabled(false);
    m_UpDownSide->setEnabled(false);
    grid->addWidget(m_UpDown, 0, 0);
    grid->addWidget(m_UpDownSide, 0, 1);
    const char* axisLabels[] = {"Width", "Length", "Retract"};
    const int axisIds[] = {ac::kWidthAxis, ac::kLengthAxis, ac::kRetractAxis};
    for (int n = 0; n < 3; ++n) {
        grid->addWidget(new QLabel(axisLabels[n], this), 1, n);
        m_Axis[n] = WithControlId(axisIds[n], new QComboBox(this));
        grid->addWidget(m_Axis[n], 2, n);
    }
    // Adds a label and its edit box side by side. Each logical column spans two grid columns, so
    // column 1 puts the label in grid column 2 and the box in 3.
    auto edit = [this, grid](int id, const char* label, int row, int column) {
        grid->addWidget(new QLabel(label, this), row, column * 2);
        auto* box = WithControlId(id, new QLineEdit(this));
        grid->addWidget(box, row, column * 2 + 1);
        return box;
    };
    m_Width = edit(ac::kWidth, "Width:", 3, 0);
    m_Length = edit(ac::kLength, "Length:", 3, 1);
    m_WidthIncrement = edit(ac::kWidthIncrement, "Width Increment:", 4, 0);
    m_LengthIncrement = edit(ac::kLengthIncrement, "Length Increment:", 4, 1);
    m_Retract = edit(ac::kRetract, "Retract:", 5, 0);
    m_FalseBottom = WithControlId(ac::kFalseBottom, new QCheckBox("Use False Bottom", this));
    grid->addWidget(m_FalseBottom, 6, 0);
    m_BottomLabel = WithControlId(ac::kBottomLabel, new QLabel("Bottom Position:", this));
    grid->addWidget(m_BottomLabel, 6, 1);
    m_Bottom = WithControlId(ac::kBottom, new QLineEdit(this));
    grid->addWidget(m_Bottom, 6, 2);
    m_Output = edit(ac::kOutput, "Output File:", 7, 0);
    auto* browse = WithControlId(ac::kBrowse, new QPushButton("Browse", this));
    grid->addWidget(browse, 7, 2);
    grid->addWidget(new QLabel("File Split Segments:", this), 8, 0);
    m_Split = WithControlId(ac::kSplit, new QComboBox(this));
    grid->addWidget(m_Split, 8, 1);
    auto* reprocess = WithControlId(ac::kReprocess, new QPushButton("Reprocess", this));
    grid->addWidget(reprocess, 8, 2);
    auto* buttons = new QDialogButtonBox(this);
    // The dialog button box creates these two buttons itself, so their control numbers, 1 and 2,
    // are attached afterwards.
    WithControlId(1, buttons->addButton("OK", QDialogButtonBox::AcceptRole))->setDefault(true);
    WithControlId(2, buttons->addButton("Cancel", QDialogButtonBox::RejectRole));
    grid->addWidget(buttons, 9, 0, 1, 4);

    ExcludeFromTranslation(0, 1);
    // Translation runs before the form's values are loaded, so it works on the fixed captions and
    // not on the user's data.
    ui::TranslateDialog(g_ProgramFolder, "AUTODIGDLG.INI", this);

    m_WidthIncrement->setText(Q(m_Loaded.widthIncrement));
    m_LengthIncrement->setText(Q(m_Loaded.lengthIncrement));
    m_Width->setText(Q(m_Loaded.width));
    m_Length->setText(Q(m_Loaded.length));
    const int selected[] = {m_Loaded.widthAxis, m_Loaded.lengthAxis, m_Loaded.retractAxis};
    // All three boxes list the same axes in axis order, so a box's index is the axis number that
    // ReadForm returns. The items must be added before setCurrentIndex, which cannot select a line
    // that is not there yet.
    for (int n = 0; n < 3; ++n) {
        for (int axis = 0; axis < GetAxisCount(); ++axis) m_Axis[n]->addItem(QString(QChar(g_AxisLetters[axis])));
        m_Axis[n]->setCurrentIndex(selected[n]);
    }
    // With retract enabled, Up/Down is the only style offered and the stored retract text is
    // shown. Otherwise both styles are offered, Up/Down/Side is chosen first, and the retract
    // field is blank and disabled.
    if (m_Loaded.retractEnabled) {
        m_UpDown->setEnabled(true);
        m_UpDown->setChecked(true);
        m_Retract->setEnabled(true);
        m_Retract->setText(Q(m_Loaded.retract));
        m_Style = uicore::kAutoStyleUpDown;
    } else {
        m_UpDown->setEnabled(true);
        m_UpDownSide->setEnabled(true);
        m_UpDownSide->setChecked(true);
        m_Retract->setEnabled(false);
        m_Retract->clear();
        m_Style = uicore::kAutoStyleUpDownSide;
    }
    m_FalseBottom->setChecked(m_Loaded.falseBottom);
    m_Bottom->setText(Q(m_Loaded.bottom));
    RefreshFalseBottom();
    m_Output->setText(Q(m_Loaded.output));
    // The list shows squares: 1, 4, 9 and so on. The form carries the index, not the number shown,
    // so index 2 stands for 9.
    for (int n = 1; n <= uicore::kAutoSplitEntries; ++n) m_Split->addItem(QString::number(n * n));
    m_Split->setCurrentIndex(m_Loaded.splitIndex);

    // Connected to clicked, which setChecked does not emit, so only the user's own action reaches
    // OnStyle. Loading the form therefore leaves the stored retract text in place.
    connect(m_UpDown, &QRadioButton::clicked, this, [this] { OnStyle(uicore::kAutoStyleUpDown); });
    connect(m_UpDownSide, &QRadioButton::clicked, this, [this] { OnStyle(uicore::kAutoStyleUpDownSide); });
    connect(m_FalseBottom, &QCheckBox::clicked, this, [this] { RefreshFalseBottom(); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(reprocess, &QPushButton::clicked, this, [this] { OnReprocess(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Choosing Up/Down fills the retract field from AutoRetractText, replacing what was there; the
// other style empties it, so ReadForm then returns an empty retract text.
void CAutoDigitize::OnStyle(int style) {
    m_Style = style;
    const bool upDown = style == uicore::kAutoStyleUpDown;
    m_Retract->setEnabled(upDown);
    if (upDown) {
        m_Retract->setText(Q(uicore::AutoRetractText()));
    } else {
        m_Retract->clear();
    }
    RefreshFalseBottom();
}

// Only enables or disables the bottom position. Its text is kept, so unticking and ticking the box
// again brings the same value back, and ReadForm returns it in either state.
void CAutoDigitize::RefreshFalseBottom() {
    const bool on = m_FalseBottom->isChecked();
    m_Bottom->setEnabled(on);
    m_BottomLabel->setEnabled(on);
}

void CAutoDigitize::OnBrowse() {
    const std::optional<std::string> chosen =
        ui::AskSaveDigitizeFile(this, "STL|*.stl||", "STL", "scan", g_ProgramFolder);
    // The output field changes only when a file was chosen and its name has the STL extension;
    // otherwise the earlier name stays.
    if (chosen && uicore::HasExtension(*chosen, "STL")) m_Output->setText(Q(*chosen));
}

// Copies the controls as they stand, with numbers still as text; judging them is left to the check
// functions. The style comes from m_Style and not from the radio buttons.
uicore::AutoDigitizeForm CAutoDigitize::ReadForm() const {
    uicore::AutoDigitizeForm form;
    form.widthAxis = m_Axis[0]->currentIndex();
    form.lengthAxis = m_Axis[1]->currentIndex();
    form.retractAxis = m_Axis[2]->currentIndex();
    form.width = m_Width->text().toStdString();
    form.length = m_Length->text().toStdString();
    form.widthIncrement = m_WidthIncrement->text().toStdString();
    form.lengthIncrement = m_LengthIncrement->text().toStdString();
    form.falseBottom = m_FalseBottom->isChecked();
    form.bottom = m_Bottom->text().toStdString();
    form.output = m_Output->text().toStdString();
    form.splitIndex = m_Split->currentIndex();
    form.style = m_Style;
    form.retract = m_Retract->text().toStdString();
    return form;
}

void CAutoDigitize::Warn(const std::string& prefix, const std::string& message) {
    // Only the message is translated. The prefix goes in front of it unchanged, so it must not be
    // joined to the message before the lookup.
    const QString text = Q(prefix) + QString::fromUtf8(TranslateText(message.c_str()));
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(TranslateText("Error")), text, QMessageBox::Ok, this);
    box.exec();
}

void CAutoDigitize::OnOK() {
    const uicore::AutoDigitizeResult result = uicore::CheckAutoDigitize(ReadForm());
    // An empty message means the form passed. Otherwise the dialog stays open after the warning,
    // with all entries kept for correction.
    if (!result.message.empty()) {
        Warn(result.prefix, result.message);
        return;
    }
    // The line is submitted before the dialog closes. The test is needed because calling an empty
    // std::function throws.
    if (m_Submit) m_Submit(result.line);
    accept();
}

// Follows the same path as OnOK, but CheckAutoReprocess judges the form and supplies the line, so
// the two buttons can submit different lines for the same entries.
void CAutoDigitize::OnReprocess() {
    uicore::AutoDigitizeForm form = ReadForm();
    const uicore::AutoDigitizeResult result = uicore::CheckAutoReprocess(form);
    if (!result.message.empty()) {
        Warn(result.prefix, result.message);
        return;
    }
    if (m_Submit) m_Submit(result.line);
    accept();
}
