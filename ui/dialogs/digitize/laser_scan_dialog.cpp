// The laser scan parameters dialog. Its checks run in the order the operator reads the
// fields, and each failure keeps the dialog open with one box.
#include "ui/dialogs/digitize/laser_scan_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <string>

#include "data/settings/scan_file_settings.h"
#include "data/settings/settings.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/texts/app_object.h"
#include "data/texts/texts.h"
#include "digitize/laser_scan.h"
#include "platform/operator_services.h"
#include "ui/core/dialogs/laser_scan_rules.h"
#include "ui/dialogs/dialog_controls.h"

using ui::WithControlId;

namespace {

// Edits the laser scan's global settings: the constructor shows g_LaserScanState, and accept
// stores the entries once its checks have passed. The six position and resolution fields go by
// index, even ones for the scan axis and odd ones for the step axis, in the rows start, end and
// resolution. m_TypeShown holds the type while the dialog is open and, through UpdateAxisFields,
// decides the step axis and so the letters in labels and messages. The frequency, probe and browse
// buttons write to globals at once, so Cancel does not take those changes back.
constexpr int kSurface = 1;
constexpr int kRotational = 2;
constexpr double kFullTurn = 360.0;
constexpr int kMaxFileName = 255;
constexpr const char* kRowWords[3] = {"Start", "End", "Res."};

std::string Text(const QLineEdit* field) { return field->text().toStdString(); }

bool IsNumber(const QLineEdit* field) {
    const std::string text = Text(field);
    return CMorvexApp::IsNumberText(text.c_str(), static_cast<int>(text.size()));
}

// Text that cannot be parsed gives 0, which looks like a valid position, so accept runs IsNumber
// on a field before reading it here.
double Number(const QLineEdit* field) { return field->text().toDouble(); }

QString Fixed(float value) { return QString::asprintf("%.4f", static_cast<double>(value)); }

}  // namespace

CLaserScanDlg::CLaserScanDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Laser Scan Parameters");
    auto* grid = new QGridLayout(this);
    // Two fields share a row, each after its label. Field 3, the end on the step axis, lands in
    // row 1 with its label in column 2 and its edit in column 3.
    for (int n = 0; n < 6; ++n) {
        m_Labels[n] = WithControlId(ui::kScanLabelIds[n], new QLabel(this));
        m_Fields[n] = WithControlId(ui::kScanFieldIds[n], new QLineEdit(this));
        grid->addWidget(m_Labels[n], n / 2, (n % 2) * 2);
        grid->addWidget(m_Fields[n], n / 2, (n % 2) * 2 + 1);
    }
    // Rows 0 to 2 are taken by the six fields above.
    int row = 3;
    grid->addWidget(new QLabel("Feed Rate:", this), row, 0);
    m_Feed = WithControlId(ui::kScanFeed, new QLineEdit(this));
    grid->addWidget(m_Feed, row++, 1);
    grid->addWidget(new QLabel("CCD Freq.:", this), row, 0);
    m_Frequency = WithControlId(ui::kScanFrequency, new QLineEdit(this));
    grid->addWidget(m_Frequency, row, 1);
    auto* compute = WithControlId(ui::kScanComputeFrequency, new QPushButton("T", this));
    // Push buttons in a dialog are auto-default in Qt, so without this Enter could press this
    // button instead of Start Scan.
    compute->setAutoDefault(false);
    grid->addWidget(compute, row++, 2);
    grid->addWidget(new QLabel("Power (0-4095):", this), row, 0);
    m_Power = WithControlId(ui::kScanPower, new QLineEdit(this));
    grid->addWidget(m_Power, row++, 1);
    grid->addWidget(new QLabel("Lens:", this), row, 0);
    m_Lens = WithControlId(ui::kScanLens, new QComboBox(this));
    grid->addWidget(m_Lens, row, 1);
    auto* probe = WithControlId(ui::kScanShowProbeDialog, new QPushButton("Show Probe Dialog", this));
    probe->setAutoDefault(false);
    grid->addWidget(probe, row++, 2, 1, 2);
    grid->addWidget(new QLabel("Directions:", this), row, 0);
    m_Directions = WithControlId(ui::kScanDirections, new QComboBox(this));
    grid->addWidget(m_Directions, row++, 1);
    grid->addWidget(new QLabel("Type:", this), row, 0);
    m_Type = WithControlId(ui::kScanType, new QComboBox(this));
    grid->addWidget(m_Type, row++, 1);
    grid->addWidget(new QLabel("Scan Data File Name:", this), row++, 0, 1, 4);
    m_DataFile = WithControlId(ui::kScanDataFile, new QLineEdit(this));
    m_DataFile->setReadOnly(true);
    grid->addWidget(m_DataFile, row, 0, 1, 3);
    auto* browse = WithControlId(ui::kScanBrowse, new QPushButton("...", this));
    browse->setAutoDefault(false);
    grid->addWidget(browse, row++, 3);
    auto* buttons = new QDialogButtonBox(this);
    WithControlId(1, buttons->addButton("Start Scan", QDialogButtonBox::AcceptRole))->setDefault(true);
    WithControlId(2, buttons->addButton("Cancel", QDialogButtonBox::RejectRole));
    grid->addWidget(buttons, row, 0, 1, 4);
    // Leads to this class's accept, which closes the dialog only when the entries pass.
    connect(buttons, &QDialogButtonBox::accepted, this, &CLaserScanDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(compute, &QPushButton::clicked, this, &CLaserScanDlg::OnComputeFrequency);
    connect(probe, &QPushButton::clicked, this, &CLaserScanDlg::OnShowProbeDialog);
    connect(browse, &QPushButton::clicked, this, &CLaserScanDlg::OnBrowseScanData);

    ExcludeFromTranslation(0, 1);
    ui::TranslateDialog(g_ProgramFolder, "LASERDIGDLG.INI", this);

    m_TypeShown = g_LaserScanState.t;
    m_Type->addItem(TranslateText("Surface"));
    // The rotational type is offered only with a rotary axis set. Without one the list holds
    // Surface alone, and a stored rotational type is replaced so that the index below exists.
    if (g_LaserScanSettings.rotaryAxis != 0) {
        m_Type->addItem(TranslateText("Rotational"));
    } else {
        m_TypeShown = kSurface;
    }
    // Any stored value other than rotational counts as surface, so the index set next is 0 or 1.
    if (m_TypeShown != kRotational) m_TypeShown = kSurface;
    m_Type->setCurrentIndex(m_TypeShown - 1);
    UpdateAxisFields();
    // Connected after the initial index is set, so filling the dialog does not run OnTypeChange;
    // UpdateAxisFields is called directly instead.
    connect(m_Type, &QComboBox::currentIndexChanged, this, &CLaserScanDlg::OnTypeChange);
    m_Feed->setText(QString::number(g_LaserScanState.s));
    m_Frequency->setText(QString::number(g_LaserScanState.c));
    m_Power->setText(QString::number(g_LaserScanState.p));
    int shownAtSetting = -1;
    for (int lens = 0; lens < g_LaserScan.LensCount(); ++lens) {
        const int range = g_LaserScan.LensNominalRange(lens);
        // Lenses with a nominal range of 0 are left out, so a place in the list can differ from
        // the lens number, which is kept as item data. With ranges 0, 50 and 100, lens 2 sits at
        // place 1 and carries 2.
        if (range == 0) continue;
        if (lens == g_LaserScanLens) shownAtSetting = m_Lens->count();
        m_Lens->addItem(QString::asprintf("%dmm", range), lens);
    }
    m_Lens->setCurrentIndex(shownAtSetting);
    m_Directions->addItem(TranslateText("Uni-Directional"));
    m_Directions->addItem(TranslateText("Bi-Directional"));
    // The stored direction counts from 1 and the list from 0; accept adds the 1 back.
    m_Directions->setCurrentIndex(g_LaserScanState.d - 1);
    m_DataFile->setText(QString::fromStdString(g_LaserScanDataFile));
}

char CLaserScanDlg::Letter(bool scanAxis) const {
    const int axis = scanAxis ? g_LaserScan.scanAxis : g_LaserScan.stepAxis;
    // An axis index outside the letter table shows as a question mark instead of reading past its
    // end.
    return axis >= 0 && axis < app::kMaxAxes ? g_AxisLetters[axis] : '?';
}

void CLaserScanDlg::UpdateAxisFields() {
    // Any nonzero setting counts as axis 1, so the scan axis is 0 or 1. A surface scan then steps
    // along the other one, 1 - scanAxis, and a rotational scan along the rotary axis.
    g_LaserScan.scanAxis = g_LaserScanSettings.scanAxis != 0 ? 1 : 0;
    g_LaserScan.stepAxis = m_TypeShown == kRotational ? g_LaserScanSettings.rotaryAxis : 1 - g_LaserScan.scanAxis;
    for (int n = 0; n < 6; ++n) {
        // Letter reads the axes set just above, so they have to come first. For n = 3 this gives
        // the step axis letter with the word for End.
        m_Labels[n]->setText(QString::asprintf("%c %s:", Letter(n % 2 == 0), TranslateText(kRowWords[n / 2])));
    }
    // The fields are reloaded from the stored state, so a change of type replaces whatever was
    // typed in them.
    const LaserScanState& scan = g_LaserScanState;
    m_Fields[0]->setText(Fixed(scan.x));
    m_Fields[1]->setText(Fixed(scan.y));
    m_Fields[2]->setText(Fixed(scan.i));
    m_Fields[3]->setText(Fixed(scan.j));
    m_Fields[4]->setText(QString::number(scan.a));
    m_Fields[5]->setText(QString::number(scan.b));
}

void CLaserScanDlg::OnTypeChange(int index) {
    m_TypeShown = index + 1;
    UpdateAxisFields();
}

// Returns false in every case, so a check can show its message and report failure in one
// statement. The axis letter goes in front of the translated text, as in "X Size Invalid."; with
// withLetter false, scanAxis has no effect.
bool CLaserScanDlg::Fail(const char* text, bool scanAxis, bool withLetter) {
    std::string shown = TranslateText(text);
    if (withLetter) shown = std::string(1, Letter(scanAxis)) + " " + shown;
    platform::BoxStyle style;
    style.icon = platform::BoxIcon::Error;
    platform::GetOperatorPrompt().MessageBox(shown, TranslateText("Error"), style);
    return false;
}

bool CLaserScanDlg::ResolutionsValid() {
    // Zero and negative resolutions are refused, since accept multiplies them by the scan size to
    // count points and lines.
    if (uicore::ReadFieldInt(Text(m_Fields[4])) <= 0) return Fail("Resolution Invalid.", true);
    if (uicore::ReadFieldInt(Text(m_Fields[5])) <= 0) return Fail("Resolution Invalid.", false);
    return true;
}

// The three outputs are meant for use only after a true result: a failed frequency check returns
// before power is read from its field.
bool CLaserScanDlg::FrequencyAndPowerValid(int& feed, int& frequency, int& power) {
    feed = uicore::ReadFieldInt(Text(m_Feed));
    frequency = uicore::ReadFieldInt(Text(m_Frequency));
    // The frequency is held against its limits only when strictCount is nonzero; the power range
    // is checked in both cases.
    if (g_LaserScanSettings.strictCount != 0) {
        const uicore::ScanFrequencyLimits limits =
            uicore::ScanFrequencyLimitsFor(feed, uicore::ReadFieldInt(Text(m_Fields[4])), g_LaserScan.LensStep());
        const auto verdict = uicore::CheckScanFrequency(frequency, g_LaserScan.MaxFrequency(), limits);
        if (verdict != uicore::ScanFrequencyVerdict::kPasses) {
            return Fail(uicore::ScanFrequencyMessage(verdict, limits).c_str(), true, false);
        }
    }
    power = uicore::ReadFieldInt(Text(m_Power));
    if (!uicore::ScanPowerInRange(power)) return Fail("Power must be between 0 and 4095.", true, false);
    return true;
}

void CLaserScanDlg::TakeLens() {
    // With no lens selected the index is -1, and the current lens stays in use.
    if (m_Lens->currentIndex() < 0) return;
    g_LaserScanLens = m_Lens->currentIndex();
    // The lens number comes from the item data, because lenses without a range are missing from
    // the list.
    const int lens = m_Lens->currentData().toInt();
    g_LaserScan.SelectLens(lens);
    g_LaserScan.ChooseActiveLens(lens);
}

void CLaserScanDlg::accept() {
    for (int n = 0; n < 2; ++n) {
        if (!IsNumber(m_Fields[n])) {
            // Field 0 is the scan axis and field 1 the step axis, so the comparison picks the
            // letter for the message.
            Fail("Start Position Invalid.", n == 0);
            return;
        }
    }
    for (int n = 2; n < 4; ++n) {
        if (!IsNumber(m_Fields[n])) {
            Fail("End Position Invalid.", n == 2);
            return;
        }
    }
    if (!ResolutionsValid()) return;
    int feed = 0;
    int frequency = 0;
    int power = 0;
    if (!FrequencyAndPowerValid(feed, frequency, power)) return;
    const double scanStart = Number(m_Fields[0]);
    const double stepStart = Number(m_Fields[1]);
    const double scanEnd = Number(m_Fields[2]);
    const double stepEnd = Number(m_Fields[3]);
    const int pointsPerUnit = uicore::ReadFieldInt(Text(m_Fields[4]));
    const int linesPerUnit = uicore::ReadFieldInt(Text(m_Fields[5]));
    // Equal start and end are refused too. The cast to void lets a failed check show its message
    // and leave this void function in one statement.
    if (scanStart >= scanEnd) return void(Fail("Size Invalid.", true));
    if (stepStart >= stepEnd) return void(Fail("Size Invalid.", false));
    // Each direction needs at least two points. A length of 0.5 at 3 points per unit gives 1.5 and
    // is refused; at 4 per unit it gives 2 and passes.
    if ((scanEnd - scanStart) * pointsPerUnit < 2) return void(Fail("Size Invalid.", true));
    if ((stepEnd - stepStart) * linesPerUnit < 2) return void(Fail("Size Invalid.", false));
    TakeLens();
    g_LaserScanState.d = m_Directions->currentIndex() + 1;
    g_LaserScanState.z = 0.0f;
    if (m_TypeShown == kRotational) {
        // For a rotational scan the step axis is in degrees, and both limits are allowed, so 0 to
        // 360 passes as a full turn.
        if (stepStart < 0.0 || stepStart > kFullTurn) {
            return void(Fail("Rotation start must be between 0 and 360 degrees.", true, false));
        }
        if (stepEnd < 0.0 || stepEnd > kFullTurn) {
            return void(Fail("Rotation end must be between 0 and 360 degrees.", true, false));
        }
    }
    // Cut to 255 bytes, the same limit that OnBrowseScanData applies.
    g_LaserScanDataFile = Text(m_DataFile).substr(0, kMaxFileName);
    LaserScanState& scan = g_LaserScanState;
    // The positions are stored only after the last check, so a refusal here leaves the previous
    // ones in place.
    scan.x = static_cast<float>(scanStart);
    scan.y = static_cast<float>(stepStart);
    scan.i = static_cast<float>(scanEnd);
    scan.j = static_cast<float>(stepEnd);
    scan.a = pointsPerUnit;
    scan.b = linesPerUnit;
    scan.s = feed;
    scan.c = frequency;
    scan.p = power;
    scan.t = m_TypeShown;
    QDialog::accept();
}

void CLaserScanDlg::OnShowProbeDialog() {
    if (!ResolutionsValid()) return;
    int feed = 0;
    int frequency = 0;
    int power = 0;
    if (!FrequencyAndPowerValid(feed, frequency, power)) return;
    TakeLens();
    g_LaserScanState.c = frequency;
    g_LaserScanState.p = power;
    // Frequency and power travel through g_LaserScanState: they are stored before this call and
    // read back after it, so a value changed there appears in the fields.
    g_LaserScan.ShowProbeDialog();
    m_Frequency->setText(QString::number(g_LaserScanState.c));
    m_Power->setText(QString::number(g_LaserScanState.p));
}

void CLaserScanDlg::OnComputeFrequency() {
    const int feed = uicore::ReadFieldInt(Text(m_Feed));
    // The chosen lens has to be selected first, because LensStep below takes part in the
    // frequency.
    TakeLens();
    g_LaserScanState.c = uicore::ComputeScanFrequency(feed, g_LaserScan.LensStep(), g_LaserScan.MaxFrequency());
    m_Frequency->setText(QString::number(g_LaserScanState.c));
}

void CLaserScanDlg::OnBrowseScanData() {
    QFileDialog dialog(this, QString(), QString::fromUtf8(g_ProgramFolder), "Binary (*.bin)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("bin");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The suggested name has no extension; the default suffix makes it scan.bin if the operator
    // keeps it.
    dialog.selectFile("scan");
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        g_LaserScanDataFile = dialog.selectedFiles().front().toStdString().substr(0, kMaxFileName);
    }
    // The field is read-only and gets its text from the global, so after a cancelled box it still
    // shows the earlier name.
    m_DataFile->setText(QString::fromStdString(g_LaserScanDataFile));
}
