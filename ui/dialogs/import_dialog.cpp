// The drawing import dialogs: controls, their enabling rules, and OK's checks, save and
// conversion.
#include "ui/dialogs/import_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "data/settings/settings.h"
#include "data/settings/units.h"
#include "data/texts/texts.h"
#include "import/dxf_to_gcode.h"
#include "import/hpgl_to_gcode.h"
#include "import/import_validation.h"
#include "platform/c_numbers.h"
#include "platform/files.h"
#include "platform/operator_services.h"
#include "ui/dialogs/translate_dialog.h"

// The values are matched to the members of ImportDialogIds by position, so their order must follow
// that struct. One table per dialog lets the same ImportDialog code build both.
const ImportDialogIds kDxfImportIds = {124,  1091, 1092, 1093, 1094, 1095, 1242, 1244, 10057, 10058, 1110,
                                       1111, 1096, 1097, 1098, 1099, 1310, 1309, 1296, 1297,  1287,  1100,
                                       1101, 1102, 1103, 1106, 1107, 1104, 1105, 1108, 1109,  1154,  1155};
const ImportDialogIds kHpglImportIds = {125,  1112, 1113, 1114, 1115, 1116, 1245, 1246, 10059, 10060, 1131,
                                        1132, 1117, 1118, 1119, 1120, 1311, 1312, 1307, 1308,  1298,  1121,
                                        1122, 1123, 1124, 1127, 1128, 1125, 1126, 1129, 1130,  1157,  1156};

namespace {

// Rotation centres are stored as 1 to 9, with 0 meaning no rotation, while the radio buttons are
// indexed 0 to 8. Code converting between the two adds 1 to the index.
constexpr int kCentres = 9;
// The fallback centre: number 5 is index 4, which the layout below puts in row 2 - 4/3 = 1 and
// column 4 % 3 = 1, the middle of the three by three grid.
constexpr int kBoxCentre = 5;

// Looks the text up at once, for strings composed at run time such as unit labels. Resource below
// only converts, leaving the text to the dialog's translation pass.
QString Tr(const char* text) { return QString::fromUtf8(TranslateText(text)); }
// The dialog's own texts as built; its language file translates them on opening.
QString Resource(const char* text) { return QString::fromUtf8(text); }

// Formats through a fixed 64 byte buffer, so the patterns passed should stay short; "%.4f" with
// 0.5 gives "0.5000".
QString Format(const char* format, double value) {
    char text[64];
    platform::FormatC(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

// Any unit other than centimetre and millimetre falls through to inch. The words are lookup texts
// and go through Tr before being shown.
const char* UnitWord(int unit) {
    if (unit == app::kUnitCentimetre) return "cm.";
    if (unit == app::kUnitMillimetre) return "mm.";
    return "inch";
}

// The dialog's progress bar and status text as the converter's progress.
class DialogProgress : public import::ImportProgress {
public:
    // Keeps plain pointers and owns neither widget. That holds because OnOk creates it as a local
    // while the dialog and its children exist.
    DialogProgress(QProgressBar* bar, QLabel* status) : bar_(bar), status_(status) {}
    void SetRange(int low, int high) override { bar_->setRange(low, high); }
    void SetPosition(int position) override { bar_->setValue(position); }
    void SetStatus(std::string_view text) override {
        // A string_view need not end in a zero byte, so the length is passed along with the
        // pointer.
        status_->setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    }

private:
    QProgressBar* bar_;
    QLabel* status_;
};

}  // namespace

// Takes all that differs between the two imports as arguments: ids, title, settings file and
// converter. The paths are only stored here and used in OnOk. BuildControls must run before
// OnInitDialog, which fills the controls in.
ImportDialog::ImportDialog(const ImportDialogIds& ids, const char* title, const char* settingsFile,
                           Converter converter, std::string inputPath, std::string outputPath, QWidget* parent)
    : QDialog(parent),
      ids_(ids),
      converter_(std::move(converter)),
      inputPath_(std::move(inputPath)),
      outputPath_(std::move(outputPath)),
      settingsFile_(platform::JoinPath(g_ProgramFolder, settingsFile)) {
    setWindowTitle(Resource(title));
    setModal(true);
    BuildControls();
    OnInitDialog();
}

// Tags a widget with its number and names it after it, so id 1091 becomes "ctl1091", the name
// Control() searches for. The cast is unchecked: T must be the type the widget was created with.
template <typename T>
T* ImportDialog::Make(int id, QWidget* widget) {
    widget->setProperty("controlId", id);
    widget->setObjectName(QStringLiteral("ctl%1").arg(id));
    return static_cast<T*>(widget);
}

// Finds a control by the name Make gave it; an id that was never made returns null.
QWidget* ImportDialog::Control(int id) const { return findChild<QWidget*>(QStringLiteral("ctl%1").arg(id)); }

// Lays the form out from top to bottom with row as the cursor. Connections made here may fire
// while OnInitDialog sets values, so their handlers have to cope with a form that is only partly
// filled.
void ImportDialog::BuildControls() {
    auto* grid = new QGridLayout(this);
    int row = 0;
    // Adds one labelled line and moves the cursor on. A null unitLabel means the line has no unit
    // text, and the unit id is then ignored.
    const auto edit = [&](int id, const char* label, int unitId, QLabel** unitLabel) {
        grid->addWidget(new QLabel(Resource(label), this), row, 0);
        auto* field = Make<QLineEdit>(id, new QLineEdit(this));
        grid->addWidget(field, row, 1);
        if (unitLabel != nullptr) {
            *unitLabel = Make<QLabel>(unitId, new QLabel(this));
            grid->addWidget(*unitLabel, row, 2);
        }
        ++row;
        return field;
    };
    clearance_ = edit(ids_.clearance, "Vertical Axis Clearance:", ids_.clearanceUnit, &unitLabels_[0]);
    cutDepth_ = edit(ids_.cutDepth, "Vertical Axis Cut Depth:", ids_.depthUnit, &unitLabels_[1]);
    passes_ = edit(ids_.passes, "Number of Passes:", 0, nullptr);
    // The helper has already advanced row, so row - 1 puts the hint on the line of the field just
    // added. The percent sign and spin box below do the same.
    grid->addWidget(new QLabel(QStringLiteral("(1-100)"), this), row - 1, 2);
    feedXY_ = edit(ids_.feedXY, "Horizontal Axis Feed Rate:", ids_.feedXYUnit, &unitLabels_[2]);
    feedZ_ = edit(ids_.feedZ, "Vertical Axis Feed Rate:", ids_.feedZUnit, &unitLabels_[3]);
    // The index order start, end, start feed, end feed is repeated in OnInitDialog and
    // ValidateSettings; changing it here alone would swap commands between fields.
    commands_[0] = edit(ids_.startCommand, "Start Command:", 0, nullptr);
    commands_[1] = edit(ids_.endCommand, "End Command:", 0, nullptr);
    commands_[2] = edit(ids_.startFeedCommand, "Start Feed Command:", 0, nullptr);
    commands_[3] = edit(ids_.endFeedCommand, "End Feed Command:", 0, nullptr);
    smartOrdering_ = Make<QCheckBox>(ids_.smartOrdering, new QCheckBox(Resource("Enable Smart Ordering"), this));
    lineNumbers_ = Make<QCheckBox>(ids_.lineNumbers, new QCheckBox(Resource("Enable Line Numbering"), this));
    grid->addWidget(smartOrdering_, row, 0);
    grid->addWidget(lineNumbers_, row++, 1);

    grid->addWidget(new QLabel(Resource("Size Scaling:"), this), row++, 0);
    scalePercent_ = edit(ids_.scalePercent, "Percentage:", 0, nullptr);
    grid->addWidget(new QLabel(QStringLiteral("%"), this), row - 1, 2);
    scaleSpin_ = Make<QSpinBox>(ids_.scaleSpin, new QSpinBox(this));
    scaleSpin_->setGroupSeparatorShown(false);
    grid->addWidget(scaleSpin_, row - 1, 3);
    // The link goes one way: stepping the spin box rewrites the percentage, but typing a
    // percentage does not move the spin box. ValidateSettings reads only the text field.
    connect(scaleSpin_, &QSpinBox::valueChanged, this,
            [this](int value) { scalePercent_->setText(QString::number(value)); });

    grid->addWidget(new QLabel(Resource("Rotation:"), this), row, 0);
    rotationOn_ = Make<QCheckBox>(ids_.rotationOn, new QCheckBox(Resource("Enabled"), this));
    grid->addWidget(rotationOn_, row++, 1);
    rotationAngle_ = edit(ids_.rotationAngle, "Angle:", 0, nullptr);
    grid->addWidget(new QLabel(Resource("Center:"), this), row, 0);
    auto* centreGrid = new QGridLayout();
    for (int k = 0; k < kCentres; ++k) {
        centres_[k] = Make<QRadioButton>(ids_.firstCentre + k, new QRadioButton(this));
        // Automatic exclusivity would not allow all nine to be unchecked, which OnInitDialog needs
        // when rotation is off. The click handler below enforces a single choice instead, and also
        // checks a button again when it is clicked while already on.
        centres_[k]->setAutoExclusive(false);
        // Numbers the grid from the bottom up, like a numeric keypad: index 0 goes to row 2,
        // column 0, and index 8 to row 0, column 2.
        centreGrid->addWidget(centres_[k], 2 - k / 3, k % 3);
        connect(centres_[k], &QRadioButton::clicked, this, [this, k] {
            for (int other = 0; other < kCentres; ++other) centres_[other]->setChecked(other == k);
        });
    }
    grid->addLayout(centreGrid, row++, 1);
    connect(rotationOn_, &QCheckBox::toggled, this, &ImportDialog::OnRotationToggled);

    grid->addWidget(new QLabel(Resource("Machine Type:"), this), row++, 0);
    router_ = Make<QRadioButton>(ids_.router, new QRadioButton(Resource("Router"), this));
    laser_ = Make<QRadioButton>(ids_.laser, new QRadioButton(Resource("Laser"), this));
    other_ = Make<QRadioButton>(ids_.other, new QRadioButton(Resource("Other (2D)"), this));
    auto* machines = new QButtonGroup(this);
    for (QRadioButton* button : {router_, laser_, other_}) {
        machines->addButton(button);
        // Changing the machine fires toggled for the button going off and the one coming on. The
        // handler can run twice because it only works out the enabling from the router button
        // again.
        connect(button, &QRadioButton::toggled, this, &ImportDialog::OnRouterOrOther);
    }
    grid->addWidget(router_, row, 0);
    grid->addWidget(laser_, row, 1);
    grid->addWidget(other_, row++, 2);

    grid->addWidget(new QLabel(Resource("Auto Positioning:"), this), row, 0);
    autoOn_ = Make<QCheckBox>(ids_.autoOn, new QCheckBox(Resource("Enabled"), this));
    grid->addWidget(autoOn_, row++, 1);
    axis1_ = Make<QLabel>(ids_.axis1, new QLabel(this));
    axis2_ = Make<QLabel>(ids_.axis2, new QLabel(this));
    auto1_ = Make<QLineEdit>(ids_.auto1, new QLineEdit(this));
    auto2_ = Make<QLineEdit>(ids_.auto2, new QLineEdit(this));
    unitLabels_[4] = Make<QLabel>(ids_.auto1Unit, new QLabel(this));
    unitLabels_[5] = Make<QLabel>(ids_.auto2Unit, new QLabel(this));
    grid->addWidget(axis1_, row, 0);
    grid->addWidget(auto1_, row, 1);
    grid->addWidget(unitLabels_[4], row++, 2);
    grid->addWidget(axis2_, row, 0);
    grid->addWidget(auto2_, row, 1);
    grid->addWidget(unitLabels_[5], row++, 2);
    connect(autoOn_, &QCheckBox::toggled, this, [this](bool on) {
        auto1_->setEnabled(on);
        auto2_->setEnabled(on);
    });

    progress_ = Make<QProgressBar>(ids_.progress, new QProgressBar(this));
    progress_->setAccessibleName(QStringLiteral("DXF Import Progress"));
    status_ = Make<QLabel>(ids_.status, new QLabel(this));
    grid->addWidget(progress_, row, 0, 1, 2);
    grid->addWidget(status_, row++, 2);

    auto* ok = Make<QPushButton>(1, new QPushButton(Resource("OK"), this));
    auto* cancel = Make<QPushButton>(2, new QPushButton(Resource("Cancel"), this));
    ok->setDefault(true);
    grid->addWidget(ok, row, 0);
    grid->addWidget(cancel, row, 1);
    connect(ok, &QPushButton::clicked, this, &ImportDialog::OnOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Translates the built texts first, then loads the settings and fills in every control. Both
// import dialogs use the same language file but their own settings file.
void ImportDialog::OnInitDialog() {
    ExcludeFromTranslation(0, 1);
    ui::TranslateDialog(g_ProgramFolder, "IMPORTDLG.INI", this);
    settingsFile_.Load(g_CurrentUnit, settings_);
    // Remembers the unit the values were loaded in, so that OnOk saves them in that same unit even
    // if the global one has changed since.
    unit_ = g_CurrentUnit;
    scaleSpin_->setRange(1, 1000);
    scaleSpin_->setValue(static_cast<int>(settings_.scaleFactor * 100.0f));
    // Written separately because the spin box limits its value and signals only on a change. A
    // factor of 20 gives 2000: the spin box stops at 1000 and puts "1000" in the field, and this
    // line restores "2000".
    scalePercent_->setText(QString::number(static_cast<int>(settings_.scaleFactor * 100.0f)));
    clearance_->setText(Format("%.4f", settings_.clearance));
    cutDepth_->setText(Format("%.4f", settings_.cutDepth));
    passes_->setText(QString::number(settings_.passes));
    feedXY_->setText(Format("%.0f", settings_.feedXY));
    feedZ_->setText(Format("%.0f", settings_.feedZ));
    const std::string* texts[] = {&settings_.startCommand, &settings_.endCommand, &settings_.startFeedCommand,
                                  &settings_.endFeedCommand};
    for (size_t k = 0; k < commands_.size(); ++k) commands_[k]->setText(QString::fromStdString(*texts[k]));
    rotationAngle_->setText(Format("%.2f", settings_.rotationAngle));
    auto1_->setText(Format("%.4f", settings_.autoPosition1));
    auto2_->setText(Format("%.4f", settings_.autoPosition2));

    const QString length = QStringLiteral("(%1)").arg(Tr(UnitWord(unit_)));
    const QString feed = QStringLiteral("(%1/%2)").arg(Tr(UnitWord(unit_)), Tr("min"));
    // Labels 0, 1, 4 and 5 belong to lengths, and 2 and 3 to feed rates. Untranslated, millimetres
    // give "(mm.)" and "(mm./min)".
    for (int k : {0, 1, 4, 5}) unitLabels_[k]->setText(length);
    for (int k : {2, 3}) unitLabels_[k]->setText(feed);

    const bool rotating = settings_.rotationCentre != 0;
    // Signals are held back so that OnRotationToggled does not run during loading; the lines after
    // this set the centres and the enabling directly.
    rotationOn_->blockSignals(true);
    rotationOn_->setChecked(rotating);
    rotationOn_->blockSignals(false);
    // A stored centre outside 1 to 9 leaves every button unchecked while rotation is on;
    // ValidateSettings then falls back to the middle one.
    for (int k = 0; k < kCentres; ++k) centres_[k]->setChecked(rotating && settings_.rotationCentre == k + 1);
    SetRotationEnabled(rotating);

    // Any stored type other than router or laser selects Other.
    QRadioButton* machine = settings_.machineType == import::kMachineRouter  ? router_
                            : settings_.machineType == import::kMachineLaser ? laser_
                                                                             : other_;
    machine->setChecked(true);
    OnRouterOrOther();
    axis1_->setText(QStringLiteral("%1:").arg(QChar::fromLatin1(g_AxisLetters[0])));
    axis2_->setText(QStringLiteral("%1:").arg(QChar::fromLatin1(g_AxisLetters[1])));
    autoOn_->setChecked(settings_.autoPosition != 0);
    // Needed as well as the toggled handler: the box starts unchecked, so setChecked(false) emits
    // nothing and the fields would stay enabled.
    auto1_->setEnabled(settings_.autoPosition != 0);
    auto2_->setEnabled(settings_.autoPosition != 0);
    smartOrdering_->setChecked(settings_.smartOrdering != 0);
    lineNumbers_->setChecked(settings_.lineNumbers != 0);
}

// Only a router uses the vertical axis fields. Disabling them keeps their text, and
// ValidateSettings still passes it on together with the machine type.
void ImportDialog::OnRouterOrOther() {
    const bool router = router_->isChecked();
    clearance_->setEnabled(router);
    cutDepth_->setEnabled(router);
    feedZ_->setEnabled(router);
}

void ImportDialog::SetRotationEnabled(bool enabled) {
    rotationAngle_->setEnabled(enabled);
    for (QRadioButton* centre : centres_) centre->setEnabled(enabled);
}

// Switching off only disables the controls and keeps the checked centre. Switching on checks the
// centre held in settings_, not one clicked since: opened with 3, changed to 7, then switched off
// and on, it shows 3 again. A stored 0 is replaced by 5, while an out-of-range number such as 12
// shows 5 but stays in settings_.
void ImportDialog::OnRotationToggled(bool checked) {
    SetRotationEnabled(checked);
    if (!checked) return;
    if (settings_.rotationCentre == 0) settings_.rotationCentre = kBoxCentre;
    const int centre = settings_.rotationCentre >= 1 && settings_.rotationCentre <= kCentres ? settings_.rotationCentre
                                                                                             : kBoxCentre;
    for (int k = 0; k < kCentres; ++k) centres_[k]->setChecked(k + 1 == centre);
}

// Copies the controls into a form of plain texts and flags, so the checking itself needs no
// widgets. settings_ goes along with it, and OnOk saves and converts with that same object. On a
// failure the message is shown and false keeps the dialog open.
bool ImportDialog::ValidateSettings() {
    import::ImportFormTexts form;
    form.clearance = Text(clearance_);
    form.cutDepth = Text(cutDepth_);
    form.passes = Text(passes_);
    form.feedXY = Text(feedXY_);
    form.feedZ = Text(feedZ_);
    form.startCommand = Text(commands_[0]);
    form.endCommand = Text(commands_[1]);
    form.startFeedCommand = Text(commands_[2]);
    form.endFeedCommand = Text(commands_[3]);
    form.machineType = router_->isChecked()  ? import::kMachineRouter
                       : laser_->isChecked() ? import::kMachineLaser
                                             : import::kMachineOther2D;
    form.lineNumbers = lineNumbers_->isChecked();
    form.scalePercent = Text(scalePercent_);
    form.rotationOn = rotationOn_->isChecked();
    form.rotationAngle = Text(rotationAngle_);
    // Stands when no centre is checked, which is the normal state with rotation off.
    form.checkedCentre = kBoxCentre;
    for (int k = 0; k < kCentres; ++k) {
        if (centres_[k]->isChecked()) form.checkedCentre = k + 1;
    }
    form.autoPositionOn = autoOn_->isChecked();
    form.autoPosition1 = Text(auto1_);
    form.autoPosition2 = Text(auto2_);
    form.smartOrdering = smartOrdering_->isChecked();
    const import::ImportValidation result = import::ValidateImportForm(form, settings_);
    if (result.ok) return true;
    std::string text = TranslateText(result.message);
    // A negative axis means the message concerns no particular axis. Otherwise the configured
    // letter goes in front, so axis 0 with letter X gives "X " and then the translated message.
    if (result.axis >= 0) text = std::string(1, g_AxisLetters[result.axis]) + " " + text;
    platform::GetOperatorPrompt().MessageBox(text, TranslateText("Error"),
                                             {platform::BoxButtons::Ok, platform::BoxIcon::Warning});
    return false;
}

// Saves before converting, so the settings are kept even when the conversion fails. The converter
// runs inside this click handler and reports through the bar and status label until it returns.
void ImportDialog::OnOk() {
    if (!ValidateSettings()) return;
    settingsFile_.Save(unit_, settings_);
    DialogProgress progress(progress_, status_);
    const int converted = converter_(&progress, inputPath_, outputPath_, settings_);
    // Three endings can be told apart by the result: 1 for a finished conversion, -1 for any other
    // converter return, and 0 from reject() on Cancel.
    done(converted == 1 ? 1 : -1);
}

// Supplies only the DXF specifics; the base class does the rest. The lambda creates a new
// converter at each call, so no converter state carries over between runs.
CDxfImportDlg::CDxfImportDlg(std::string inputPath, std::string outputPath, QWidget* parent)
    : ImportDialog(kDxfImportIds, "DXF to GCode Conversion", import::kDxfSettingsFile,
                   [](import::ImportProgress* progress, const std::string& in, const std::string& out,
                      const import::ImportSettings& settings) {
                       import::CDxfToGcode converter;
                       return converter.Convert(progress, in, out, settings);
                   },
                   std::move(inputPath), std::move(outputPath), parent) {}

// Differs from the DXF dialog in its id table, title, settings file and converter class. The form,
// its checks and the result codes are shared, so a change in ImportDialog affects both.
CHpglImportDlg::CHpglImportDlg(std::string inputPath, std::string outputPath, QWidget* parent)
    : ImportDialog(kHpglImportIds, "HPGL to GCode Conversion", import::kHpglSettingsFile,
                   [](import::ImportProgress* progress, const std::string& in, const std::string& out,
                      const import::ImportSettings& settings) {
                       import::CHpglToGcode converter;
                       return converter.Convert(progress, in, out, settings);
                   },
                   std::move(inputPath), std::move(outputPath), parent) {}
