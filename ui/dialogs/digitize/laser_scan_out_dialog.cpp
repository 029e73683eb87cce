// The laser scan output dialog. The values it checks are stored at once, so a failed
// check keeps what was already taken, as the scan settings do elsewhere.
#include "ui/dialogs/digitize/laser_scan_out_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include <cstdio>
#include <string>

#include "data/settings/scan_file_settings.h"
#include "data/settings/settings.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/texts/app_object.h"
#include "data/texts/texts.h"
#include "platform/files.h"
#include "platform/operator_services.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/translate_dialog.h"

using ui::WithControlId;

namespace {

// Lets the operator pick a scan data file, an output file and post-processing values, then runs
// the conversion from inside accept. The edits live in shared globals: the constructor fills the
// fields from g_LaserScanState and the two file name globals, and accept writes them back before
// it asks for the stored run. Browse choices pass through TakeOutputFile and TakeScanData, which
// change the globals at once, so Cancel does not undo them. m_Type, read from the header of the
// scan data file, decides the caption of the height field and whether inversion is offered.
constexpr int kMaxFileName = 255;

QString Fixed(float value) { return QString::asprintf("%.4f", static_cast<double>(value)); }

// The size handed over counts UTF-8 bytes, not characters, since the text is converted first.
bool IsNumber(const QLineEdit* field) {
    const std::string text = field->text().toStdString();
    return CMorvexApp::IsNumberText(text.c_str(), static_cast<int>(text.size()));
}

// Falls back to a surface scan when the file cannot be opened, the header cannot be read or the
// type lies outside 1 up to but not including 3. The range is tested before the cast, which drops
// the fraction: 2.7 gives 2, while 0.5 and 3.0 both fall back.
int ScanTypeOf(const std::string& name) {
    std::FILE* file = OpenFileShared(name.c_str(), "rb");
    if (file == nullptr) return laserprobe::kSurfaceScan;
    laserprobe::ScanHeader header;
    // The outcome is kept in a variable so that the file is closed on success and failure alike.
    const bool read = laserprobe::ReadScanHeader(file, header);
    CloseFileShared(file);
    return read && header.scanType >= 1.0f && header.scanType < 3.0f ? static_cast<int>(header.scanType)
                                                                      : laserprobe::kSurfaceScan;
}

}  // namespace

CLaserScanOutDlg::CLaserScanOutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Laser Scan Output");
    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(new QLabel("Scan Data File Name:", this), row++, 0, 1, 3);
    m_DataFile = WithControlId(ui::kScanOutDataFile, new QLineEdit(this));
    m_DataFile->setReadOnly(true);
    grid->addWidget(m_DataFile, row, 0, 1, 2);
    auto* browseData = WithControlId(ui::kScanOutBrowseData, new QPushButton("...", this));
    // Push buttons in a QDialog are auto-default; turning that off keeps Enter on OK instead of
    // opening a file dialog.
    browseData->setAutoDefault(false);
    grid->addWidget(browseData, row++, 2);
    m_TypeText = WithControlId(ui::kScanOutType, new QLabel(this));
    grid->addWidget(m_TypeText, row++, 0, 1, 3);
    grid->addWidget(new QLabel("Output File Name:", this), row++, 0, 1, 3);
    m_OutputFile = WithControlId(ui::kScanOutFile, new QLineEdit(this));
    m_OutputFile->setReadOnly(true);
    grid->addWidget(m_OutputFile, row, 0, 1, 2);
    auto* browseFile = WithControlId(ui::kScanOutBrowseFile, new QPushButton("...", this));
    browseFile->setAutoDefault(false);
    grid->addWidget(browseFile, row++, 2);
    m_HeightLabel = WithControlId(ui::kScanOutHeightLabel, new QLabel(this));
    grid->addWidget(m_HeightLabel, row, 0);
    m_HeightOffset = WithControlId(ui::kScanOutHeight, new QLineEdit(this));
    grid->addWidget(m_HeightOffset, row++, 1);
    grid->addWidget(new QLabel("Tolerance:", this), row, 0);
    m_Tolerance = WithControlId(ui::kScanOutTolerance, new QLineEdit(this));
    grid->addWidget(m_Tolerance, row++, 1);
    grid->addWidget(new QLabel("Bi-Directional Offset:", this), row, 0);
    m_LineOffset = WithControlId(ui::kScanOutLineOffset, new QLineEdit(this));
    grid->addWidget(m_LineOffset, row++, 1);
    grid->addWidget(new QLabel("Minimum SNR:", this), row, 0);
    m_MinimumSnr = WithControlId(ui::kScanOutSnr, new QSpinBox(this));
    m_MinimumSnr->setRange(0, 100);
    grid->addWidget(m_MinimumSnr, row++, 1);
    m_Invert = WithControlId(ui::kScanOutInvert, new QCheckBox("Invert Output (Moulding)", this));
    grid->addWidget(m_Invert, row++, 0, 1, 3);
    m_Status = WithControlId(ui::kScanOutStatus, new QLabel(this));
    grid->addWidget(m_Status, row++, 0, 1, 3);
    m_Progress = WithControlId(ui::kScanOutProgress, new QProgressBar(this));
    m_Progress->setRange(0, 100);
    m_Progress->setValue(0);
    grid->addWidget(m_Progress, row++, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(this);
    WithControlId(1, buttons->addButton("OK", QDialogButtonBox::AcceptRole))->setDefault(true);
    WithControlId(2, buttons->addButton("Cancel", QDialogButtonBox::RejectRole));
    grid->addWidget(buttons, row, 0, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, &CLaserScanOutDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(0); });
    connect(browseFile, &QPushButton::clicked, this, &CLaserScanOutDlg::OnBrowseOutputFile);
    connect(browseData, &QPushButton::clicked, this, &CLaserScanOutDlg::OnBrowseScanData);

    ExcludeFromTranslation(0, 1);
    // Translation comes before the stored values and the type-dependent captions are filled in;
    // ShowScanDataType translates its own texts.
    ui::TranslateDialog(g_ProgramFolder, "LASERDIGOUTDLG.INI", this);

    m_Type = ScanTypeOf(g_LaserScanDataFile);
    // The state holds a fraction, the spin box whole percent. Adding 0.5 rounds where the cast
    // alone would cut: 0.256 gives 26.1 and shows 26, and accept then stores 0.26.
    m_MinimumSnr->setValue(static_cast<int>(g_LaserScanState.r * 100.0f + 0.5f));
    m_DataFile->setText(QString::fromStdString(g_LaserScanDataFile));
    m_OutputFile->setText(QString::fromStdString(g_LaserScanFile));
    m_HeightOffset->setText(Fixed(g_LaserScanState.z));
    m_Tolerance->setText(Fixed(g_LaserScanState.e));
    m_LineOffset->setText(Fixed(g_LaserScanState.k));
    m_Invert->setChecked(g_LaserScanState.m != 0);
    ShowScanDataType();
}

// Must run after each change of m_Type. Inversion is only disabled for a rotational scan, not
// unticked, so the tick survives a switch of files and accept has to test the type again. The same
// field and the same stored z serve as height offset or radius.
void CLaserScanOutDlg::ShowScanDataType() {
    const bool surface = m_Type == laserprobe::kSurfaceScan;
    m_TypeText->setText(QString::asprintf("%s %s", TranslateText("Scan Data Type:"),
                                          TranslateText(surface ? "Surface" : "Rotational")));
    m_Invert->setEnabled(surface);
    m_HeightLabel->setText(TranslateText(surface ? "Height Offset:" : "Radius:"));
}

bool CLaserScanOutDlg::Fail(const char* text) {
    platform::BoxStyle style;
    style.icon = platform::BoxIcon::Error;
    platform::GetOperatorPrompt().MessageBox(TranslateText(text), TranslateText("Error"), style);
    return false;
}

// Works top down and leaves the dialog open at the first bad field. With a good height and a bad
// tolerance, the SNR, both names and z are already new, while e, k and m keep their old values and
// nothing is run.
void CLaserScanOutDlg::accept() {
    g_LaserScanState.r = static_cast<float>(m_MinimumSnr->value()) / 100.0f;
    g_LaserScanFile = m_OutputFile->text().toStdString().substr(0, kMaxFileName);
    g_LaserScanDataFile = m_DataFile->text().toStdString().substr(0, kMaxFileName);
    if (!IsNumber(m_HeightOffset)) return void(Fail("Invalid Height Offset."));
    // toFloat returns 0 for text it cannot parse, so the check before it is what tells a typed
    // zero from bad input.
    g_LaserScanState.z = m_HeightOffset->text().toFloat();
    if (!IsNumber(m_Tolerance)) return void(Fail("Invalid Tolerance."));
    g_LaserScanState.e = m_Tolerance->text().toFloat();
    if (!IsNumber(m_LineOffset)) return void(Fail("Invalid Offset."));
    g_LaserScanState.k = m_LineOffset->text().toFloat();
    // A tick left on a disabled box counts as 0 here.
    g_LaserScanState.m = m_Invert->isChecked() && m_Type == laserprobe::kSurfaceScan ? 1 : 0;
    laserprobe::ScanOutputRun run = laserprobe::StoredOutputRun();
    run.invert = g_LaserScanState.m;
    laserprobe::OutputProgress progress;
    // The run blocks this handler until it returns, so pending events are processed by hand to let
    // the new status text appear.
    progress.status = [this](const std::string& status) {
        m_Status->setText(TranslateText(status.c_str()));
        QCoreApplication::processEvents();
    };
    progress.progress = [this](int percent) { m_Progress->setValue(percent); };
    // The run's result becomes the dialog's result code, in place of the fixed code
    // QDialog::accept would give. Both callbacks capture this and are used while the dialog still
    // exists.
    done(laserprobe::RunScanOutput(run, &progress));
}

// A negative type means the name is not usable, and then neither the globals nor the field change.
// Otherwise type and name are stored together so that they stay in step.
void CLaserScanOutDlg::TakeOutputFile(const std::string& name) {
    const int type = laserprobe::OutputTypeForName(name);
    if (type < 0) return;
    g_LaserScanState.o = type;
    g_LaserScanFile = name.substr(0, kMaxFileName);
    m_OutputFile->setText(QString::fromStdString(g_LaserScanFile));
}

// An empty name stands for a cancelled choice: the stored file is kept, but its header is read
// again and the height field returns to the stored z.
void CLaserScanOutDlg::TakeScanData(const std::string& name) {
    if (!name.empty()) g_LaserScanDataFile = name.substr(0, kMaxFileName);
    m_DataFile->setText(QString::fromStdString(g_LaserScanDataFile));
    m_Type = ScanTypeOf(g_LaserScanDataFile);
    m_HeightOffset->setText(Fixed(g_LaserScanState.z));
    ShowScanDataType();
}

void CLaserScanOutDlg::OnBrowseOutputFile() {
    QFileDialog dialog(this, QString(), QString::fromUtf8(g_ProgramFolder), "STL (*.stl);;Point Cloud (*.csn)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Appended to a name typed without an extension, so that "scan" comes back as "scan.STL" and
    // TakeOutputFile has an extension to judge.
    dialog.setDefaultSuffix("STL");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectNameFilter(g_LaserScanState.o == laserprobe::kOutputCsn ? "Point Cloud (*.csn)" : "STL (*.stl)");
    dialog.selectFile("scan");
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        TakeOutputFile(dialog.selectedFiles().front().toStdString());
    }
    // Shows the stored name whether the choice was taken, refused or cancelled.
    m_OutputFile->setText(QString::fromStdString(g_LaserScanFile));
}

void CLaserScanOutDlg::OnBrowseScanData() {
    QFileDialog dialog(this, QString(), QString::fromUtf8(g_ProgramFolder), "Binary (*.bin)");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("bin");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile("scan");
    std::string chosen;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        chosen = dialog.selectedFiles().front().toStdString();
    }
    // Called after a cancel too, with chosen still empty.
    TakeScanData(chosen);
}
