// The D/A calibration dialogs 116, 117 and 118.
#include "ui/dialogs/dac_calibration_dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/settings/settings.h"
#include "data/settings/settings_converters.h"
#include "data/settings/settings_outputs.h"
#include "data/state/machine_busy.h"
#include "data/texts/texts.h"
#include "machine/dac_maps.h"
#include "machine/spindle_output.h"
#include "platform/operator_services.h"
#include "ui/dialogs/dialog_controls.h"

namespace {

// Builds the dialogs that calibrate the spindle's analogue output and opens the one that suits the
// configured output type. In each, stepping the spin box sends the value to the output at once,
// and a point's button copies the current value into that point's read-only field. The fields are
// only a draft: accept() passes their texts to a store function and closes the dialog if that
// succeeds. The automatic walk collects the PWM points one by one, and CConfigPWMD2A copies them
// into its own fields when the walk is accepted.
constexpr char kLanguageFile[] = "DADLG.INI";
// Dialog 116.
constexpr int kDacValue = 1062;
constexpr int kDacValueText = 1061;
constexpr int kDacFirstButton = 1050;
constexpr int kDacFirstPoint = 1039;
constexpr int kDacPointChars = 3;
constexpr int kDacColumnRows = 6;
// Dialog 117.
constexpr int kPwmValue = 1376;
constexpr int kPwmValueText = 1375;
constexpr int kHigh = 1377;
constexpr int kMiddle = 1378;
constexpr int kLow = 1379;
constexpr int kAuto = 1380;
constexpr int kPwmFirstButton = 1344;
constexpr int kPwmFirstPoint = 1313;
constexpr int kPwmPointChars = 9;
constexpr int kPwmColumnRows = 11;
// Dialog 118.
constexpr int kAutoTarget = 1381;
constexpr int kAutoNext = 1382;
constexpr int kAutoValueText = 1383;
constexpr int kAutoValue = 1384;
constexpr int kOk = 1;
constexpr int kCancel = 2;

QLineEdit* PointField(int id, int value, int chars, QWidget* parent) {
    auto* field = ui::WithControlId(id, new QLineEdit(QString::number(value), parent));
    field->setReadOnly(true);
    field->setMaxLength(chars);
    return field;
}

// Places the two buttons in the last two grid columns, so 6 columns gives 4 and 5. QDialog::accept
// is virtual, so the connection reaches the derived dialog's override, which stores the points
// before closing.
void AddOkCancel(QDialog* dialog, QGridLayout* grid, int row, int columns) {
    auto* ok = ui::WithControlId(kOk, new QPushButton("OK", dialog));
    auto* cancel = ui::WithControlId(kCancel, new QPushButton("Cancel", dialog));
    ok->setDefault(true);
    grid->addWidget(ok, row, columns - 2);
    grid->addWidget(cancel, row, columns - 1);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

void Translate(QDialog* dialog) {
    ExcludeFromTranslation(0, 1);
    ui::TranslateDialog(g_ProgramFolder, kLanguageFile, dialog);
}

std::vector<std::string> FieldTexts(const std::vector<QLineEdit*>& fields, int chars) {
    std::vector<std::string> texts;
    for (const QLineEdit* field : fields) texts.push_back(field->text().left(chars).toStdString());
    return texts;
}

// Shared by the table's buttons and the walk's target text, so a point reads the same in both
// dialogs.
QString PwmLabel(int i) { return QString::fromStdString(uicore::PwmPointLabel(i, g_SpindleOptionH, g_SpindleMaxSpeed)); }

}  // namespace

// The read-only editor matters because a spin box reports every keystroke by default: typing 250
// would emit 2, 25 and 250, and the dialogs would send each to the output. The arrows still work.
StepOnlySpinBox::StepOnlySpinBox(int maximum, QWidget* parent) : QSpinBox(parent) {
    setRange(0, maximum);
    setAccelerated(false);
    lineEdit()->setReadOnly(true);
}

CConfigD2A::CConfigD2A(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Calibrate D/A Output");
    auto* grid = new QGridLayout(this);
    auto* valueBox = new QGroupBox("Set D/A Output Value", this);
    auto* valueGrid = new QGridLayout(valueBox);
    m_Value = ui::WithControlId(kDacValue, new StepOnlySpinBox(machine::kDacCodeMax, valueBox));
    // The spin box creates its editor itself, so it is looked up as a child to receive its own
    // control number.
    ui::WithControlId(kDacValueText, m_Value->findChild<QLineEdit*>());
    valueGrid->addWidget(new QLabel("D/A Value", valueBox), 0, 0);
    valueGrid->addWidget(m_Value, 0, 1);
    grid->addWidget(valueBox, 0, 0, 1, 4);
    auto* mapBox = new QGroupBox("D/A Map Values", this);
    auto* mapGrid = new QGridLayout(mapBox);
    for (int k = 0; k < machine::kDacMapPoints; ++k) {
        const QString text = k == 0 ? QStringLiteral("Set 0 Volts") : QStringLiteral("Set %1 Volts").arg(k);
        auto* button = ui::WithControlId(kDacFirstButton + k, new QPushButton(text, mapBox));
        m_Points.push_back(PointField(kDacFirstPoint + k, g_DacCalibration[k], kDacPointChars, mapBox));
        // Points 0 to 5 fill the left pair of columns and the rest the right pair: k = 7 lands in
        // row 1, with its button in column 2 and its field in column 3.
        const int column = k < kDacColumnRows ? 0 : 2;
        mapGrid->addWidget(button, k % kDacColumnRows, column);
        mapGrid->addWidget(m_Points.back(), k % kDacColumnRows, column + 1);
        connect(button, &QPushButton::clicked, this, [this, k] {
            m_Value->setFocus();
            m_Points[static_cast<std::size_t>(k)]->setText(m_Value->text().left(4));
        });
    }
    grid->addWidget(mapBox, 1, 0, 1, 4);
    AddOkCancel(this, grid, 2, 4);
    Translate(this);
    // Done after Translate so that the translation cannot replace these computed labels. Point 0
    // is left out and keeps its translated text.
    for (int k = 1; k < machine::kDacMapPoints; ++k) {
        ui::FindControlAs<QPushButton>(this, kDacFirstButton + k)
            ->setText(QString::fromStdString(uicore::DacPointLabel(k, g_DacFullScale)));
    }
    connect(m_Value, &QSpinBox::valueChanged, this, [this](int code) { m_Output.Output(code); });
    // The spin box already stands at 0 and emits nothing for it, so the output is set explicitly
    // to match what the control shows.
    m_Output.Output(0);
    m_Value->setFocus();
}

void CConfigD2A::accept() {
    // When the points are not stored the dialog stays open with its fields as they were.
    if (!uicore::StoreDacPoints(FieldTexts(m_Points, kDacPointChars))) return;
    QDialog::accept();
}

CConfigPWMD2A::CConfigPWMD2A(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Calibrate PWM D/A Output");
    auto* grid = new QGridLayout(this);
    auto* valueBox = new QGroupBox("Set D/A Output Value", this);
    auto* valueGrid = new QGridLayout(valueBox);
    m_Value = ui::WithControlId(kPwmValue, new StepOnlySpinBox(machine::kPwmMapMax, valueBox));
    ui::WithControlId(kPwmValueText, m_Value->findChild<QLineEdit*>());
    valueGrid->addWidget(new QLabel("D/A Value", valueBox), 0, 0);
    valueGrid->addWidget(m_Value, 0, 1);
    const struct {
        int id;
        const char* text;
        int value;
    } presets[] = {{kHigh, "H", machine::kPwmMapMax}, {kMiddle, "M", machine::kPwmMapMax / 2}, {kLow, "L", 0}};
    int column = 2;
    for (const auto& preset : presets) {
        auto* button = ui::WithControlId(preset.id, new QPushButton(preset.text, valueBox));
        valueGrid->addWidget(button, 0, column++);
        // The value is captured by copy because the presets array is gone once the constructor
        // returns, long before a click.
        connect(button, &QPushButton::clicked, this, [this, value = preset.value] { SetAndOutput(value); });
    }
    auto* autoButton = ui::WithControlId(kAuto, new QPushButton("Auto", valueBox));
    valueGrid->addWidget(autoButton, 0, column);
    connect(autoButton, &QPushButton::clicked, this, &CConfigPWMD2A::RunAuto);
    grid->addWidget(valueBox, 0, 0, 1, 6);
    auto* mapBox = new QGroupBox("D/A Map Values", this);
    auto* mapGrid = new QGridLayout(mapBox);
    for (int i = 0; i < machine::kPwmDacMapPoints; ++i) {
        auto* button = ui::WithControlId(kPwmFirstButton + i, new QPushButton(mapBox));
        m_Points.push_back(PointField(kPwmFirstPoint + i, g_PwmDacCalibration[i], kPwmPointChars, mapBox));
        // Points 0 to 10 take the first pair of columns and the others follow in blocks of ten.
        // Point 25 gives row (25 - 11) % 10 = 4 and pair 4, so its button is in column 4 and its
        // field in column 5.
        const int row = i <= 10 ? i : (i - 11) % 10;
        const int pair = i <= 10 ? 0 : (i <= 20 ? 2 : 4);
        mapGrid->addWidget(button, row, pair);
        mapGrid->addWidget(m_Points.back(), row, pair + 1);
        connect(button, &QPushButton::clicked, this, [this, i] {
            m_Value->setFocus();
            m_Points[static_cast<std::size_t>(i)]->setText(m_Value->text().left(kPwmPointChars));
        });
    }
    grid->addWidget(mapBox, 1, 0, 1, 6);
    AddOkCancel(this, grid, 2, 6);
    Translate(this);
    for (int i = 0; i < machine::kPwmDacMapPoints; ++i) {
        // The buttons were created without text and get their labels here, after Translate, for
        // the same reason as in CConfigD2A.
        ui::FindControlAs<QPushButton>(this, kPwmFirstButton + i)->setText(PwmLabel(i));
    }
    connect(m_Value, &QSpinBox::valueChanged, this, [](int value) { uicore::OutputPwmMapValue(value); });
    uicore::OutputPwmMapValue(0);
    m_Value->setFocus();
}

void CConfigPWMD2A::SetAndOutput(int value) {
    {
        // With the signal blocked, the value goes out exactly once, through the call below. That
        // call also covers a preset equal to the current value, such as L at 0, where setValue
        // would emit nothing.
        const QSignalBlocker quiet(m_Value);
        m_Value->setValue(value);
    }
    uicore::OutputPwmMapValue(value);
    m_Value->setFocus();
}

// The output starts at 0 to match the walk's own spin box. Closing the walk without Done leaves
// the fields alone; Done copies its points into them, and the map itself is still stored only by
// this dialog's accept().
void CConfigPWMD2A::RunAuto() {
    uicore::OutputPwmMapValue(0);
    CConfigPWMD2AAuto walk(this);
    if (walk.exec() != QDialog::Accepted) return;
    for (int i = 0; i < machine::kPwmDacMapPoints; ++i) {
        m_Points[static_cast<std::size_t>(i)]->setText(QString::number(uicore::g_AutoPwmPoints[i]));
    }
}

void CConfigPWMD2A::accept() {
    if (!uicore::StorePwmPoints(FieldTexts(m_Points, kPwmPointChars))) return;
    QDialog::accept();
}

CConfigPWMD2AAuto::CConfigPWMD2AAuto(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Auto Calibrate PWM D/A Output");
    auto* grid = new QGridLayout(this);
    m_Target = ui::WithControlId(kAutoTarget, new QLabel(this));
    m_Target->setAlignment(Qt::AlignCenter);
    QFont large = font();
    large.setPixelSize(38);
    large.setWeight(QFont::ExtraBold);
    m_Target->setFont(large);
    m_Value = ui::WithControlId(kAutoValue, new StepOnlySpinBox(machine::kPwmMapMax, this));
    ui::WithControlId(kAutoValueText, m_Value->findChild<QLineEdit*>());
    m_Next = ui::WithControlId(kAutoNext, new QPushButton("Next", this));
    auto* done = ui::WithControlId(kOk, new QPushButton("Done", this));
    // As the default button, Next takes the Enter key, so Enter moves the walk on instead of
    // ending it.
    m_Next->setDefault(true);
    grid->addWidget(m_Target, 0, 0, 1, 3);
    grid->addWidget(new QLabel("D/A Value", this), 1, 0);
    grid->addWidget(m_Value, 1, 1);
    grid->addWidget(m_Next, 2, 1);
    grid->addWidget(done, 2, 2);
    connect(m_Next, &QPushButton::clicked, this, &CConfigPWMD2AAuto::OnNext);
    connect(done, &QPushButton::clicked, this, &CConfigPWMD2AAuto::accept);
    Translate(this);
    // The walk must be started before ShowTarget, which reads its current step for the label.
    m_Walk.Start();
    connect(m_Value, &QSpinBox::valueChanged, this, [](int value) { uicore::OutputPwmMapValue(value); });
    ShowTarget();
    m_Value->setFocus();
}

void CConfigPWMD2AAuto::ShowTarget() { m_Target->setText(PwmLabel(m_Walk.Step())); }

// Hands the current value to the walk and shows the label of the step it is now on. When Next
// returns false the button is disabled, leaving Done or closing the window. The spin box is not
// reset, so each point starts from the value of the one before.
void CConfigPWMD2AAuto::OnNext() {
    if (!m_Walk.Next(m_Value->value())) m_Next->setEnabled(false);
    ShowTarget();
    m_Value->setFocus();
}

void CConfigPWMD2AAuto::accept() {
    m_Walk.Done(m_Value->value());
    QDialog::accept();
}

// Runs the dialogs modally, so it returns only after the chosen one has closed.
void OpenDacCalibration(QWidget* parent) {
    if (IsMachineBusy()) return;
    if (g_SpindleOutputType == machine::kSpindleDac) {
        CConfigD2A dialog(parent);
        dialog.exec();
    } else if (g_SpindleOutputType == machine::kSpindlePwmDac) {
        {
            // The inner block destroys the dialog, and with it the spin box connected to the
            // output, before the output is set back to 0 below. That reset follows OK and Cancel
            // alike.
            CConfigPWMD2A dialog(parent);
            dialog.exec();
        }
        uicore::OutputPwmMapValue(0);
    } else {
        platform::GetOperatorPrompt().MessageBox(TranslateText("D/A feature is not setup."), TranslateText("Error"),
                                                 {platform::BoxButtons::Ok, platform::BoxIcon::Error});
    }
}
