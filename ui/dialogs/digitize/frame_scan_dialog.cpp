// The frame digitizer dialog.
#include "ui/dialogs/digitize/frame_scan_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>

#include "data/settings/settings.h"
#include "data/settings/settings_laser.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "data/texts/texts.h"
#include "digitize/outline_scan.h"
#include "data/shared/shared_fields.h"
#include "platform/c_numbers.h"
#include "platform/files.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/digitize/digitize_file_dialogs.h"

using ui::WithControlId;
namespace fc = uicore::frame_ctl;

// Runs the frame digitizer's form: the constructor builds the controls, fills them from
// InitialFrameScanForm and only then connects the signals. Controls are looked up by id, so Fill
// and ReadForm have to agree on which id carries which field. The click handlers keep the scan
// side, outline, center and slice controls consistent, and OnRun hands the form to
// RunFrameScanForm before it calls the save and submit hooks. Calibration is separate state, ended
// from outside through this pointer to the open dialog.
CFrameScan* g_FrameScanDlg = nullptr;

namespace {

QString Q(const std::string& text) { return QString::fromUtf8(text.c_str()); }

// The edits that follow the outline switch. Increments use three consecutive ids and starts use
// two, for the second and third entries.
constexpr int kOutlineEdits[] = {fc::kZApex, fc::kOutlineInc1, fc::kOutlineInc1 + 1, fc::kOutlineInc1 + 2,
                                 fc::kOutlineStart2, fc::kOutlineStart2 + 1};
// The controls FSLOCK= locks: feeds, tolerance, acceleration, stylus, trigger, clearance.
constexpr int kLockedControls[] = {fc::kXYFeed,     fc::kZFeed,    fc::kPositioningFeed, fc::kThreshold,
                                   fc::kAccel,      fc::kDiameter, fc::kTrigger,         fc::kClearance};

struct EditRow {
    int id;
    const char* label;
};

// Label and edit share a row because line is raised only in the second call, after both have used
// it.
QGroupBox* Edits(QWidget* parent, const char* title, std::initializer_list<EditRow> rows) {
    auto* group = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(group);
    int line = 0;
    for (const EditRow& row : rows) {
        grid->addWidget(new QLabel(row.label, group), line, 0);
        grid->addWidget(WithControlId(row.id, new QLineEdit(group)), line++, 1);
    }
    return group;
}

// Qt makes radio buttons with the same parent exclusive, so giving each pair its own group box
// keeps one pair from unchecking another.
QGroupBox* Radios(QWidget* parent, const char* title, int firstId, const char* first, int secondId,
                  const char* second) {
    auto* group = new QGroupBox(title, parent);
    auto* row = new QHBoxLayout(group);
    row->addWidget(WithControlId(firstId, new QRadioButton(first, group)));
    row->addWidget(WithControlId(secondId, new QRadioButton(second, group)));
    return group;
}

}  // namespace

// The hooks are moved into m_Hooks. Any of them may be empty, since each is tested before it is
// called.
CFrameScan::CFrameScan(FrameScanHooks hooks, QWidget* parent) : QDialog(parent), m_Hooks(std::move(hooks)) {
    setWindowTitle("Frame Digitizer");
    auto* grid = new QGridLayout(this);
    auto* file = new QGroupBox("Output File", this);
    auto* fileRow = new QHBoxLayout(file);
    fileRow->addWidget(WithControlId(fc::kOutput, new QLineEdit(file)));
    auto* browse = WithControlId(fc::kBrowse, new QPushButton("Browse", file));
    fileRow->addWidget(browse);
    grid->addWidget(file, 0, 0, 1, 3);
    grid->addWidget(Edits(this, "Maximum Dimensions", {{fc::kLength, "Length"}, {fc::kWidth, "Width"}}), 1, 0);
    grid->addWidget(Edits(this, "Slice Increments", {{fc::kSliceIncrement, "X"}, {fc::kSliceZIncrement, "Z"}}), 1, 1);
    grid->addWidget(Edits(this, "Feeds",
                          {{fc::kXYFeed, "XY Feed"},
                           {fc::kZFeed, "Z Feed"},
                           {fc::kPositioningFeed, "Positioning Velocity"},
                           {fc::kAccel, "Acceleration Percentage"}}),
                    1, 2);
    grid->addWidget(Edits(this, "Probe",
                          {{fc::kTopOffset, "Top Offset"},
                           {fc::kBottomOffset, "Bottom Offset"},
                           {fc::kThreshold, "Tolerance"},
                           {fc::kClearance, "Stuck Probe Clearance"},
                           {fc::kDiameter, "Probe Stylus Diameter"},
                           {fc::kTrigger, "Probe Trigger Adjustment"}}),
                    2, 0);
    grid->addWidget(Edits(this, "Center Scan",
                          {{fc::kCentreZ, "Center Scan Z"},
                           {fc::kCentreInc1, "Increment 1"},
                           {fc::kCentreInc1 + 1, "Increment 2"},
                           {fc::kCentreStart2, "Start 2"},
                           {fc::kCentreInc1 + 2, "Increment 3"},
                           {fc::kCentreStart2 + 1, "Start 3"}}),
                    2, 1);
    auto* outline = Edits(this, "Outline Scan",
                          {{fc::kOutlineInc1, "Increment 1"},
                           {fc::kOutlineInc1 + 1, "Increment 2"},
                           {fc::kOutlineStart2, "Start 2"},
                           {fc::kOutlineInc1 + 2, "Increment 3"},
                           {fc::kOutlineStart2 + 1, "Start 3"},
                           {fc::kZApex, "Z Apex Adjustment"}});
    // Added through the base layout without a cell, so the grid puts it in the next free one,
    // below the last edit row.
    outline->layout()->addWidget(WithControlId(fc::kDoOutline, new QCheckBox("Do Outline Scan", outline)));
    grid->addWidget(outline, 2, 2);
    auto* sides = new QGroupBox("Scan", this);
    auto* sideGrid = new QGridLayout(sides);
    sideGrid->addWidget(Radios(sides, "Center Scan Direction", fc::kCentrePositive, "Positive", fc::kCentreNegative,
                               "Negative"), 0, 0);
    sideGrid->addWidget(Radios(sides, "Slice Direction", fc::kSlicePositive, "Positive", fc::kSliceNegative,
                               "Negative"), 0, 1);
    sideGrid->addWidget(Radios(sides, "Scan Side", fc::kScanTop, "Scan Top", fc::kScanBottom, "Scan Bottom"), 1, 0);
    sideGrid->addWidget(Radios(sides, "Scan From", fc::kProbeTop, "Top", fc::kProbeBottom, "Bottom"), 1, 1);
    sideGrid->addWidget(WithControlId(fc::kScanCentre, new QCheckBox("Scan Center", sides)), 2, 0);
    sideGrid->addWidget(WithControlId(fc::kMaxNegativeLabel, new QLabel("Max Negative Move", sides)), 2, 1);
    sideGrid->addWidget(WithControlId(fc::kMaxNegative, new QLineEdit(sides)), 2, 2);
    grid->addWidget(sides, 3, 0, 1, 2);
    auto* calibration = new QGroupBox("Calibration", this);
    auto* calRow = new QHBoxLayout(calibration);
    calRow->addWidget(WithControlId(fc::kCalibration, new QLineEdit(calibration)));
    m_Calibrate = WithControlId(fc::kCalibrate, new QPushButton("Calibrate", calibration));
    calRow->addWidget(m_Calibrate);
    grid->addWidget(calibration, 3, 2);
    auto* slices = new QGroupBox("Slices", this);
    auto* sliceGrid = new QGridLayout(slices);
    // Slices fill columns of ten, each taking two grid columns for box and edit. For n = 12 the
    // box reads 13 and sits in row 2, column 2, with its position edit in column 3.
    for (int n = 0; n < uicore::kFrameSlices; ++n) {
        auto* box = WithControlId(fc::kSliceBox1 + n, new QCheckBox(QStringLiteral("%1").arg(n + 1, 2), slices));
        sliceGrid->addWidget(box, n % 10, (n / 10) * 2);
        sliceGrid->addWidget(WithControlId(fc::kSlicePosition1 + n, new QLineEdit(slices)), n % 10, (n / 10) * 2 + 1);
        // The lambda copies n, so each box keeps its own slice index after the loop has moved on.
        connect(box, &QCheckBox::clicked, this, [this, n] { OnSliceBox(n); });
    }
    grid->addWidget(slices, 0, 3, 4, 1);
    auto* buttons = new QDialogButtonBox(this);
    WithControlId(1, buttons->addButton("Run", QDialogButtonBox::AcceptRole))->setDefault(true);
    WithControlId(2, buttons->addButton("Cancel", QDialogButtonBox::RejectRole));
    grid->addWidget(buttons, 4, 0, 1, 4);

    ExcludeFromTranslation(0, 1);
    // Runs before Fill, while the edits are still empty, so the translation pass meets captions
    // and no entered values.
    ui::TranslateDialog(g_ProgramFolder, "FRAMEDIGDLG.INI", this);
    Fill(uicore::InitialFrameScanForm());
    // The lock only disables these edits. Fill has already given them their values, and ReadForm
    // still reads them for the run.
    if (g_FrameScanLock != 0) {
        for (int id : kLockedControls) ui::FindControl(this, id)->setEnabled(false);
    }
    // Starts at zero with each new dialog, in step with the outline box that Fill leaves
    // unchecked.
    g_DoOutlineScan = 0;
    // Published once m_Calibrate exists, because ResetCalibrateButton reaches that button through
    // this pointer.
    g_FrameScanDlg = this;

    // The handlers listen to clicked, which Qt emits for a press but not for setChecked. Code can
    // therefore change these buttons without setting off another handler, and must update
    // dependent controls itself.
    connect(Radio(fc::kScanTop), &QRadioButton::clicked, this, [this] { OnScanSide(false); });
    connect(Radio(fc::kScanBottom), &QRadioButton::clicked, this, [this] { OnScanSide(true); });
    connect(Radio(fc::kProbeTop), &QRadioButton::clicked, this, [this] { OnProbeDirection(); });
    connect(Radio(fc::kProbeBottom), &QRadioButton::clicked, this, [this] { OnProbeDirection(); });
    connect(Box(fc::kDoOutline), &QCheckBox::clicked, this, [this] { OnDoOutline(); });
    connect(Box(fc::kScanCentre), &QCheckBox::clicked, this, [this] { OnScanCentre(); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_Calibrate, &QPushButton::clicked, this, [this] { OnCalibrate(); });
    // Goes to OnRun instead of straight to accept, so a refused form keeps the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnRun(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CFrameScan::~CFrameScan() {
    // Clears the pointer only if it still names this dialog; a dialog opened later may have taken
    // it over and must stay reachable.
    if (g_FrameScanDlg == this) g_FrameScanDlg = nullptr;
}

void CFrameScan::ResetCalibrateButton() {
    if (g_FrameScanDlg == nullptr) return;
    // Flag and caption change together, since OnCalibrate goes by the flag to decide whether the
    // next press starts or stops a calibration.
    g_FrameScanDlg->m_Calibrating = false;
    g_FrameScanDlg->m_Calibrate->setText(QString::fromUtf8(TranslateText("Calibrate")));
}

// These three lookups expect the id of a control that the constructor built with the matching
// widget type, because callers such as Fill use the result directly.
QLineEdit* CFrameScan::Edit(int id) const { return ui::FindControlAs<QLineEdit>(this, id); }
QCheckBox* CFrameScan::Box(int id) const { return ui::FindControlAs<QCheckBox>(this, id); }
QRadioButton* CFrameScan::Radio(int id) const { return ui::FindControlAs<QRadioButton>(this, id); }

// Writes the form into the controls, then derives from it which of them are enabled or visible.
void CFrameScan::Fill(const uicore::FrameScanForm& form) {
    // Pairs each edit's id with a pointer into form, so the table is valid only during this call.
    // ReadForm reads the same fields one by one; a new field needs a line in both.
    const std::pair<int, const std::string*> texts[] = {
        {fc::kOutput, &form.output},
        {fc::kLength, &form.length},
        {fc::kWidth, &form.width},
        {fc::kSliceIncrement, &form.sliceIncrement},
        {fc::kSliceZIncrement, &form.sliceZIncrement},
        {fc::kCalibration, &form.calibration},
        {fc::kPositioningFeed, &form.positioningFeed},
        {fc::kAccel, &form.accel},
        {fc::kTopOffset, &form.topOffset},
        {fc::kBottomOffset, &form.bottomOffset},
        {fc::kXYFeed, &form.xyFeed},
        {fc::kZFeed, &form.zFeed},
        {fc::kMaxNegative, &form.maxNegative},
        {fc::kThreshold, &form.threshold},
        {fc::kClearance, &form.clearance},
        {fc::kDiameter, &form.diameter},
        {fc::kTrigger, &form.trigger},
        {fc::kCentreZ, &form.centreZ},
        {fc::kZApex, &form.zApex},
    };
    for (const auto& [id, text] : texts) Edit(id)->setText(Q(*text));
    for (int n = 0; n < 3; ++n) {
        Edit(fc::kCentreInc1 + n)->setText(Q(form.centreInc[n]));
        Edit(fc::kOutlineInc1 + n)->setText(Q(form.outlineInc[n]));
    }
    // Only entries 1 and 2 have a start edit: n = 1 goes to kCentreStart2 itself and n = 2 to the
    // id after it. Entry 0 is not shown, so ReadForm leaves it at its default.
    for (int n = 1; n < 3; ++n) {
        Edit(fc::kCentreStart2 + n - 1)->setText(Q(form.centreStart[n]));
        Edit(fc::kOutlineStart2 + n - 1)->setText(Q(form.outlineStart[n]));
    }
    for (int n = 0; n < uicore::kFrameSlices; ++n) {
        Edit(fc::kSlicePosition1 + n)->setText(Q(form.slicePosition[n]));
        // A slice that is off keeps its position text and only has the edit disabled, so switching
        // it on again brings the old position back.
        Edit(fc::kSlicePosition1 + n)->setEnabled(form.sliceOn[n]);
        Box(fc::kSliceBox1 + n)->setChecked(form.sliceOn[n]);
    }
    // Any value above zero selects positive. Zero selects negative, and ReadForm then returns it
    // as -1.
    Radio(form.centreDirection > 0 ? fc::kCentrePositive : fc::kCentreNegative)->setChecked(true);
    Radio(form.sliceDirection > 0 ? fc::kSlicePositive : fc::kSliceNegative)->setChecked(true);
    Radio(form.scanBottom != 0 ? fc::kScanBottom : fc::kScanTop)->setChecked(true);
    // Only -1 selects the bottom. Any other value selects the top and is read back as 1.
    Radio(form.probeDirection == -1 ? fc::kProbeBottom : fc::kProbeTop)->setChecked(true);
    Box(fc::kScanCentre)->setChecked(form.scanCentre);
    // The outline box starts unchecked whatever form.doOutline holds, and it can be ticked only
    // for a bottom scan.
    Box(fc::kDoOutline)->setChecked(false);
    Box(fc::kDoOutline)->setEnabled(form.scanBottom != 0);
    SetOutlineControls(form.scanBottom != 0);
    // Setting the radio buttons above emits no click, so the visibility of the Max Negative Move
    // controls has to be brought up to date here.
    OnProbeDirection();
}

// Collects the edits as plain text, hidden and disabled ones included, without parsing or checking
// them. OnRun passes the result to RunFrameScanForm, which can refuse it.
uicore::FrameScanForm CFrameScan::ReadForm() const {
    auto text = [this](int id) { return Edit(id)->text().toStdString(); };
    uicore::FrameScanForm form;
    form.output = text(fc::kOutput);
    form.length = text(fc::kLength);
    form.width = text(fc::kWidth);
    form.sliceIncrement = text(fc::kSliceIncrement);
    form.sliceZIncrement = text(fc::kSliceZIncrement);
    form.calibration = text(fc::kCalibration);
    form.positioningFeed = text(fc::kPositioningFeed);
    form.accel = text(fc::kAccel);
    form.topOffset = text(fc::kTopOffset);
    form.bottomOffset = text(fc::kBottomOffset);
    form.xyFeed = text(fc::kXYFeed);
    form.zFeed = text(fc::kZFeed);
    form.maxNegative = text(fc::kMaxNegative);
    form.threshold = text(fc::kThreshold);
    form.clearance = text(fc::kClearance);
    form.diameter = text(fc::kDiameter);
    form.trigger = text(fc::kTrigger);
    form.centreZ = text(fc::kCentreZ);
    form.zApex = text(fc::kZApex);
    for (int n = 0; n < 3; ++n) {
        form.centreInc[n] = text(fc::kCentreInc1 + n);
        form.outlineInc[n] = text(fc::kOutlineInc1 + n);
    }
    for (int n = 1; n < 3; ++n) {
        form.centreStart[n] = text(fc::kCentreStart2 + n - 1);
        form.outlineStart[n] = text(fc::kOutlineStart2 + n - 1);
    }
    for (int n = 0; n < uicore::kFrameSlices; ++n) {
        form.slicePosition[n] = text(fc::kSlicePosition1 + n);
        form.sliceOn[n] = Box(fc::kSliceBox1 + n)->isChecked();
    }
    form.centreDirection = Radio(fc::kCentrePositive)->isChecked() ? 1 : -1;
    form.sliceDirection = Radio(fc::kSlicePositive)->isChecked() ? 1 : -1;
    form.scanBottom = Radio(fc::kScanBottom)->isChecked() ? 1 : 0;
    form.probeDirection = Radio(fc::kProbeTop)->isChecked() ? 1 : -1;
    form.scanCentre = Box(fc::kScanCentre)->isChecked();
    form.doOutline = Box(fc::kDoOutline)->isChecked();
    return form;
}

void CFrameScan::SetOutlineControls(bool enabled) {
    for (int id : kOutlineEdits) Edit(id)->setEnabled(enabled);
}

// A top scan rules out the outline scan, so its box is cleared and disabled with its edits. A
// bottom scan only makes the box available and lets OnDoOutline match the edits to it; coming from
// the top, the box is still clear and the edits stay disabled until it is ticked.
void CFrameScan::OnScanSide(bool bottom) {
    if (!bottom) {
        Box(fc::kDoOutline)->setChecked(false);
        Box(fc::kDoOutline)->setEnabled(false);
        SetOutlineControls(false);
        return;
    }
    Box(fc::kDoOutline)->setEnabled(true);
    OnDoOutline();
}

void CFrameScan::OnDoOutline() {
    const bool on = Box(fc::kDoOutline)->isChecked();
    SetOutlineControls(on);
    // An outline scan requires the center scan, so ticking one ticks the other. OnScanCentre keeps
    // the same rule from the other side by clearing the outline box when the center box is
    // cleared.
    if (on) Box(fc::kScanCentre)->setChecked(true);
}

void CFrameScan::OnScanCentre() {
    // Ticking the center scan has no effect on the outline controls; only clearing it does.
    if (Box(fc::kScanCentre)->isChecked()) return;
    Box(fc::kDoOutline)->setChecked(false);
    SetOutlineControls(false);
}

// The maximum negative move is shown only when scanning from the bottom. Hiding the edit keeps its
// text, so ReadForm returns it either way.
void CFrameScan::OnProbeDirection() {
    const bool fromBottom = Radio(fc::kProbeBottom)->isChecked();
    ui::FindControl(this, fc::kMaxNegativeLabel)->setVisible(fromBottom);
    Edit(fc::kMaxNegative)->setVisible(fromBottom);
}

void CFrameScan::OnSliceBox(int n) {
    QLineEdit* position = Edit(fc::kSlicePosition1 + n);
    const bool on = Box(fc::kSliceBox1 + n)->isChecked();
    position->setEnabled(on);
    // Ticking a slice puts the cursor in its position edit, ready for typing; clearing it leaves
    // the focus where it is.
    if (on) position->setFocus();
}

// Expects the untranslated text, because the lookup happens here. The box is modal, so the caller
// continues only after the operator has closed it.
void CFrameScan::Warn(const std::string& message) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(TranslateText("Error")),
                    QString::fromUtf8(TranslateText(message.c_str())), QMessageBox::Ok, this);
    box.exec();
}

void CFrameScan::OnBrowse() {
    const std::optional<std::string> chosen = ui::AskSaveDigitizeFile(
        this, "Comma Seperated Value files (*.csv)|*.csv||", "csv", Edit(fc::kOutput)->text().toStdString(),
        g_ProgramFolder);
    if (!chosen) return;
    // The box adds its default suffix only to a name without one, so a name typed with another
    // extension arrives here and is refused.
    if (!uicore::HasExtension(*chosen, "csv")) {
        Warn("CSV file extension required.");
        return;
    }
    // Opening for writing proves that the file can be created before the name is accepted. This
    // mode also creates a missing file and empties an existing one; nothing is written before it
    // is closed.
    std::FILE* test = OpenFileShared(chosen->c_str(), "wt");
    if (test == nullptr) {
        Warn("File Creation Failed.");
        return;
    }
    CloseFileShared(test);
    // The merge writes into the program folder: a file chosen there is named plainly.
    const std::string folder(platform::FolderPart(*chosen));
    // Both folders are resolved first, so different spellings of one folder compare equal. A file
    // scan.csv in the program folder is then shown as "scan.csv", while one elsewhere keeps its
    // full path.
    const bool inProgramFolder = platform::ResolvePath(folder) == platform::ResolvePath(g_ProgramFolder);
    Edit(fc::kOutput)->setText(Q(inProgramFolder ? std::string(platform::FileNamePart(*chosen)) : *chosen));
}

void CFrameScan::OnCalibrate() {
    // During a calibration the same button means abort. It only asks for the stop; flag and
    // caption stay as they are until ResetCalibrateButton runs.
    if (m_Calibrating) {
        if (m_Hooks.stop) m_Hooks.stop();
        return;
    }
    // Comes after the abort branch, so a busy machine blocks a new calibration but not the
    // stopping of a running one.
    if (IsMachineBusy()) return;
    // Without shared memory the axis is -1, which fails the range test below and gives the letter
    // Z, as does an index of app::kMaxAxes or more.
    const int axis = g_SharedMemory != nullptr ? Load(g_SharedMemory, shm::ProbeAxis) : -1;
    const char letter = axis >= 0 && axis < app::kMaxAxes ? g_AxisLetters[axis] : 'Z';
    char line[64];
    // With letter Z and a calibration value of 1.25 the line reads "L82 Z1.250".
    platform::FormatC(line, sizeof line, "L82 %c%.3f", letter, static_cast<double>(g_ProbeCalibrationValue));
    // Flag and caption are set before the submit. If the job ended within that call, setting them
    // afterwards would undo the reset and leave the button on "Abort".
    m_Calibrating = true;
    m_Calibrate->setText(QString::fromUtf8(TranslateText("Abort")));
    if (m_Hooks.submit) m_Hooks.submit(line);
}

void CFrameScan::OnRun() {
    // A refusal is recognized by its nonempty message; an empty one means that programPath is
    // ready to submit.
    const uicore::FrameRunResult result = uicore::RunFrameScanForm(ReadForm());
    if (!result.refusal.message.empty()) {
        // Control 0 stands for a refusal without a field of its own: the message appears, but no
        // edit is changed or focused.
        QLineEdit* edit = result.refusal.control != 0 ? Edit(result.refusal.control) : nullptr;
        // Previous puts restoreText back and Empty clears the edit. With any other value the
        // operator's text stays for correction.
        if (edit != nullptr && result.refusal.restore == uicore::Restore::Previous) {
            edit->setText(Q(result.refusal.restoreText));
        } else if (edit != nullptr && result.refusal.restore == uicore::Restore::Empty) {
            edit->clear();
        }
        Warn(result.refusal.message);
        // Focus moves after Warn returns, when the message box is gone and the operator can type
        // in the refused edit.
        if (edit != nullptr) edit->setFocus();
        return;
    }
    // The settings are saved before the program is submitted, and the dialog is accepted last.
    if (m_Hooks.save) m_Hooks.save();
    if (m_Hooks.submit) m_Hooks.submit(result.programPath);
    accept();
}
