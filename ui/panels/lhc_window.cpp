// The laser height panel.
#include "ui/panels/lhc_window.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>

#include <cstdio>

#include "data/settings/settings_devices.h"
#include "data/state/machine_busy.h"
#include "data/texts/texts.h"
#include "devices/height_control_state.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_writers.h"
#include "ui/dialogs/height_target_dialogs.h"
#include "ui/panels/height_panel_controls.h"
#include "ui/panels/label_column.h"

// Runs the laser height panel, whose settings live in g_LhcSettings and not in the widget. Create
// must come before anything else: it builds the controls, registers the window and its hook, and
// InitDisplay later fills in the texts. Clicks on the toggle buttons only submit command lines;
// the buttons change when ShowLhcState, ShowReadState or RefreshLaserState reports the new state.
// The target is changed directly, by spin, keypad or dialog, and kept between minVoltage and
// maxVoltage.
CCncLHCWindow* g_LhcWindow = nullptr;

namespace {

using heightpanel::Ltrb;
constexpr int kPanelWidth = 165;
constexpr int kPanelHeight = 102;
const QRect kLampAt = Ltrb(125, 77, 160, 97);
const QColor kLampGrey(150, 150, 150);
const QColor kLampGreen(0, 255, 0);

QString Tr(const char* text) { return QString::fromUtf8(TranslateText(text)); }
QString Text(const std::string& text) { return QString::fromStdString(text); }

// The loop's thread starts it; the window work runs on the screen's thread.
void InitDisplayHook() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    const auto work = [] {
        // Tested when the work runs, not when it is queued, since the window may be gone by then.
        if (g_LhcWindow != nullptr) g_LhcWindow->InitDisplay();
    };
    if (QThread::currentThread() == app->thread()) {
        work();
    } else {
        // Widgets may only be touched on the application's thread, so a call from another thread
        // is queued there and returns without waiting.
        QMetaObject::invokeMethod(app, work, Qt::QueuedConnection);
    }
}

}  // namespace

CCncLHCWindow::CCncLHCWindow(QWidget* parent, Submit submit) : QWidget(parent), m_Submit(std::move(submit)) {
    setObjectName("LHCWindow");
    heightpanel::StylePanel(this);
}

CCncLHCWindow::~CCncLHCWindow() {
    // Create alone registers a window, so one that was never created, or was replaced, must not
    // clear the other's pointer and hook.
    if (g_LhcWindow != this) return;
    g_LhcWindow = nullptr;
    g_HeightPanelHooks.lhcInitDisplay = nullptr;
}

void CCncLHCWindow::Create(int x, int y) {
    using heightpanel::MakeButton;
    m_Lhc = MakeButton(this, 1002, CColorButton::kToggleButton, Ltrb(5, 5, 80, 25));
    m_Read = MakeButton(this, 1003, CColorButton::kToggleButton, Ltrb(85, 5, 160, 25));
    m_TargetLabel = heightpanel::MakeLabel(this, "TargetLabel", Ltrb(5, 30, 80, 48));
    m_Target = heightpanel::MakeValueBox(this, "TargetBox", Ltrb(85, 28, 120, 48));
    m_Spin = new heightpanel::TargetSpin(this, Ltrb(122, 28, 132, 48));
    m_Set = MakeButton(this, 1001, CColorButton::kPushButton, Ltrb(138, 28, 160, 48));
    m_InputLabel = heightpanel::MakeLabel(this, "InputLabel", Ltrb(5, 55, 80, 73));
    m_Input = heightpanel::MakeValueBox(this, "InputBox", Ltrb(85, 53, 120, 73));
    m_LaserButton = MakeButton(this, 1004, CColorButton::kToggleButton, Ltrb(5, 77, 120, 97));
    const LhcSettings& lhc = g_LhcSettings;
    // Set before the connection below: a new range can move the spin's value, and the handler
    // would then overwrite the configured target.
    m_Spin->setRange(uicore::SpinPosition(lhc.minVoltage, uicore::kLhcSpinPerVolt),
                     uicore::SpinPosition(lhc.maxVoltage, uicore::kLhcSpinPerVolt));
    connect(m_Spin, &QSpinBox::valueChanged, this, [this](int position) {
        // Runs for the user's own steps; MoveTo blocks the signal. The box shows the stored
        // target, so the two agree.
        g_LhcSettings.targetVoltage = uicore::SpinTarget(position, uicore::kLhcSpinPerVolt);
        m_Target->setText(Text(uicore::LhcVoltsText(g_LhcSettings.targetVoltage)));
    });
    connect(m_Set, &QAbstractButton::clicked, this, &CCncLHCWindow::OnSetTarget);
    connect(m_Lhc, &QAbstractButton::clicked, this, &CCncLHCWindow::OnLhcButton);
    connect(m_Read, &QAbstractButton::clicked, this, &CCncLHCWindow::OnReadButton);
    connect(m_LaserButton, &QAbstractButton::clicked, this, &CCncLHCWindow::OnLaserButton);
    m_LampRect = kLampAt;
    setGeometry(x, y, kPanelWidth, kPanelHeight);
    // Registered only once every control exists, because callers reaching the panel through this
    // pointer or the hook use the controls unchecked.
    g_LhcWindow = this;
    g_HeightPanelHooks.lhcInitDisplay = InitDisplayHook;
    show();
    // The starting states go to the display writers and are not set on the buttons here; m_Down is
    // left to ShowLhcState and ShowReadState.
    WriteDisplayLhcState(lhc.controlOn);
    WriteDisplayLhcFlag(lhc.readingOn);
    PublishDisplayPosition();
}

void CCncLHCWindow::InitDisplay() {
    m_InputLabel->setText(Tr("Input Voltage:"));
    m_TargetLabel->setText(Tr("Target Voltage:"));
    // Under a wider font than the panel was drawn for the labels take the room they need.
    m_LampRect.translate(panelstyle::FitLabelColumn(this, {m_TargetLabel, m_InputLabel}), 0);
    m_Set->setText(Tr("Set"));
    m_Lhc->setText(Tr("LHC"));
    m_Read->setText(Tr("Read"));
    m_LaserButton->setText(Tr("Laser"));
    m_Input->setText(Text(uicore::LhcVoltsText(g_LhcSettings.shownVoltage)));
    ShowTargetVoltage();
}

void CCncLHCWindow::ShowInputVoltage() {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", double{g_LhcSettings.shownVoltage});
    m_Input->setText(text);
}

void CCncLHCWindow::ShowTargetVoltage() {
    m_Target->setText(Text(uicore::LhcVoltsText(g_LhcSettings.targetVoltage)));
    // Moved quietly, so a target lying between two spin steps is not rounded to one of them.
    m_Spin->MoveTo(uicore::SpinPosition(g_LhcSettings.targetVoltage, uicore::kLhcSpinPerVolt));
}

void CCncLHCWindow::RaiseTargetVoltage() {
    LhcSettings& lhc = g_LhcSettings;
    // The keypad's step, reached through StepLaserTarget. Both limits are passed along with the
    // step, and the result is stored before it is shown.
    lhc.targetVoltage = uicore::RaisedTarget(lhc.targetVoltage, uicore::kLhcKeypadStepV, lhc.minVoltage, lhc.maxVoltage);
    ShowTargetVoltage();
}

void CCncLHCWindow::LowerTargetVoltage() {
    LhcSettings& lhc = g_LhcSettings;
    lhc.targetVoltage = uicore::LoweredTarget(lhc.targetVoltage, uicore::kLhcKeypadStepV, lhc.minVoltage, lhc.maxVoltage);
    ShowTargetVoltage();
}

void CCncLHCWindow::ShowLhcState(int on) {
    m_Lhc->m_Down = on;
    m_Lhc->update();
}

void CCncLHCWindow::ShowReadState(int on) {
    m_Read->m_Down = on;
    m_Read->update();
}

void CCncLHCWindow::RefreshLaserState() {
    // False means the shown state still holds, so the regular refresh costs no repaint.
    if (!m_Laser.Refresh(uicore::PanelLaserState())) return;
    m_LaserButton->m_Down = m_Laser.shown != 0 ? 1 : 0;
    m_LaserButton->update();
    // Only the lamp is painted by this widget; the button repaints itself.
    update(m_LampRect);
}

void CCncLHCWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(m_LampRect, m_Laser.shown != 0 ? kLampGreen : kLampGrey);
    // After the fill, so that the lamp's colour does not cover its etched edge.
    heightpanel::PaintEdges(this, painter, m_LampRect);
}

void CCncLHCWindow::SubmitUnlessBusy(const char* command) {
    // A busy machine drops the command without a word, and an empty m_Submit is tolerated. The
    // focus goes back to the view either way.
    if (!IsMachineBusy() && m_Submit) m_Submit(command);
    FocusView();
}

// The command is chosen from the state now shown, not from the click: a second click before the
// new state arrives submits the same command again.
void CCncLHCWindow::OnLhcButton() { SubmitUnlessBusy(uicore::LhcButtonCommand(m_Lhc->m_Down != 0)); }
void CCncLHCWindow::OnReadButton() { SubmitUnlessBusy(uicore::ReadButtonCommand(m_Read->m_Down != 0)); }
void CCncLHCWindow::OnLaserButton() { SubmitUnlessBusy(uicore::LaserButtonCommand(m_Laser.shown != 0)); }

void CCncLHCWindow::OnSetTarget() {
    if (!IsMachineBusy()) {
        LhcSettings& lhc = g_LhcSettings;
        CLHCSetTargetDlg dialog(uicore::LhcVoltsText(lhc.targetVoltage), this);
        if (dialog.exec() == QDialog::Accepted) {
            // The stored target changes only if the dialog was accepted and its text yields a
            // value under these limits; otherwise the old one stays.
            if (auto target = uicore::AcceptTargetText(dialog.TargetText(), lhc.minVoltage, lhc.maxVoltage)) {
                lhc.targetVoltage = *target;
                ShowTargetVoltage();
            }
        }
    }
    // Reached on every path, busy or cancelled too, so that keys go to the view again.
    FocusView();
}

void CCncLHCWindow::FocusView() {
    if (parentWidget() != nullptr) parentWidget()->setFocus(Qt::OtherFocusReason);
}
