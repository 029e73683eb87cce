// The torch height panel.
#include "ui/panels/thc_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPainter>
#include <QThread>

#include "data/settings/settings_devices.h"
#include "data/state/machine_busy.h"
#include "data/texts/texts.h"
#include "devices/height_control_state.h"
#include "devices/thc_configurations.h"
#include "ui/dialogs/height_target_dialogs.h"
#include "ui/dialogs/thc_edit_config_dialog.h"
#include "ui/panels/height_panel_controls.h"
#include "ui/panels/label_column.h"

// Shows and changes the torch height settings held in g_ActiveThcConfig, which the panel's methods
// read and write directly instead of keeping a copy. Create builds the children and then publishes
// the panel through this pointer and the two hooks; InitDisplay fills in the texts and the list
// afterwards. The hooks may be called on another thread and pass their window work on through
// OnScreenThread. THC, Auto and Torch clicks go out as commands, while the spin control, the
// target dialog and the list change the configuration in place.
CCncTHCWindow* g_ThcWindow = nullptr;

namespace {

using heightpanel::Ltrb;
// The panel leaves 5 pixels beyond its outermost children: the right edge at 160 gives 165, and
// the bottom edge at 122 gives 127.
constexpr int kPanelWidth = 165;
constexpr int kPanelHeight = 127;
// Only the starting place. Painting uses m_LampRect, which InitDisplay moves when the label column
// widens.
const QRect kLampAt = Ltrb(125, 102, 160, 122);
const QColor kLampGrey(150, 150, 150);
const QColor kLampGreen(0, 255, 0);
const QColor kLampRed(255, 0, 0);

QString Tr(const char* text) { return QString::fromUtf8(TranslateText(text)); }
QString Text(const std::string& text) { return QString::fromStdString(text); }

// The loop's thread loads the list; the panel's window work runs on the screen's thread.
void OnScreenThread(void (*work)()) {
    // Without an application object there is no event queue to post to, so the work is dropped.
    if (QCoreApplication::instance() == nullptr) return;
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        work();
        return;
    }
    // The work is a plain function pointer with nothing captured, so no panel pointer can go stale
    // while it waits in the queue.
    QMetaObject::invokeMethod(QCoreApplication::instance(), work, Qt::QueuedConnection);
}

// The list is loaded on the calling thread, before the window work is queued, so InitDisplay finds
// it complete. g_ThcWindow is tested when the work runs, because the panel may have gone by then.
void InitDisplayHook() {
    g_ThcConfigurations.LoadConfigurations();
    OnScreenThread([] {
        if (g_ThcWindow != nullptr) g_ThcWindow->InitDisplay();
    });
}

void ShowTargetHook() {
    OnScreenThread([] {
        if (g_ThcWindow != nullptr) g_ThcWindow->ShowTargetVoltage();
    });
}

}  // namespace

CCncTHCWindow::CCncTHCWindow(QWidget* parent, Submit submit)
    : QWidget(parent), m_Submit(std::move(submit)), m_Editor(g_ThcConfigurations) {
    setObjectName("THCWindow");
    heightpanel::StylePanel(this);
}

CCncTHCWindow::~CCncTHCWindow() {
    // Only the published panel withdraws the pointer and the hooks; destroying a panel that never
    // ran Create leaves another one's in place.
    if (g_ThcWindow == this) {
        g_ThcWindow = nullptr;
        g_HeightPanelHooks.thcInitDisplay = nullptr;
        g_HeightPanelHooks.thcShowTargetVoltage = nullptr;
    }
    // A list that was never loaded is not saved, so it cannot replace the stored one.
    if (g_ThcConfigurations.Loaded()) g_ThcConfigurations.SaveConfigurations();
}

void CCncTHCWindow::Create(int x, int y) {
    using heightpanel::MakeButton;
    m_Configs = new QComboBox(this);
    m_Configs->setObjectName("ctl1005");
    m_Configs->setGeometry(Ltrb(5, 5, 120, 25));
    m_Configs->setFocusPolicy(Qt::NoFocus);
    m_Config = MakeButton(this, 1006, CColorButton::kPushButton, Ltrb(125, 5, 160, 25));
    m_Thc = MakeButton(this, 1002, CColorButton::kToggleButton, Ltrb(5, 30, 80, 50));
    m_Auto = MakeButton(this, 1003, CColorButton::kToggleButton, Ltrb(85, 30, 160, 50));
    m_TargetLabel = heightpanel::MakeLabel(this, "TargetLabel", Ltrb(5, 55, 80, 73));
    m_Target = heightpanel::MakeValueBox(this, "TargetBox", Ltrb(85, 53, 120, 73));
    m_Spin = new heightpanel::TargetSpin(this, Ltrb(122, 53, 132, 73));
    m_Set = MakeButton(this, 1001, CColorButton::kPushButton, Ltrb(138, 53, 160, 73));
    m_ArcLabel = heightpanel::MakeLabel(this, "ArcLabel", Ltrb(5, 80, 80, 98));
    m_Arc = heightpanel::MakeValueBox(this, "ArcBox", Ltrb(85, 78, 120, 98));
    m_Torch = MakeButton(this, 1004, CColorButton::kToggleButton, Ltrb(5, 102, 120, 122));
    const ThcMaterialRecord& live = g_ActiveThcConfig;
    // The range is set before valueChanged is connected. Setting it can force the spin control's
    // value into the new limits, and a connected handler would write that value over the live
    // target.
    m_Spin->setRange(uicore::SpinPosition(live.MinVoltage, uicore::kThcSpinPerVolt),
                     uicore::SpinPosition(live.MaxVoltage, uicore::kThcSpinPerVolt));
    connect(m_Spin, &QSpinBox::valueChanged, this, [this](int position) {
        g_ActiveThcConfig.TargetVoltage = uicore::SpinTarget(position, uicore::kThcSpinPerVolt);
        // The text is set directly, since ShowTargetVoltage would also move the spin control that
        // is just reporting its change.
        m_Target->setText(Text(uicore::ThcTargetText(g_ActiveThcConfig.TargetVoltage)));
    });
    connect(m_Set, &QAbstractButton::clicked, this, &CCncTHCWindow::OnSetTarget);
    connect(m_Thc, &QAbstractButton::clicked, this, &CCncTHCWindow::OnThcButton);
    connect(m_Auto, &QAbstractButton::clicked, this, &CCncTHCWindow::OnAutoButton);
    connect(m_Torch, &QAbstractButton::clicked, this, &CCncTHCWindow::OnTorchButton);
    connect(m_Config, &QAbstractButton::clicked, this, &CCncTHCWindow::OnConfigButton);
    // The activated signal comes only from the user's choice, so FillCombo can clear and reselect
    // without applying a configuration.
    connect(m_Configs, &QComboBox::activated, this, &CCncTHCWindow::OnConfigSelect);
    m_Thc->setVisible(live.ThcButtonShown != 0);
    m_Auto->setVisible(live.AutoButtonShown != 0);
    m_LampRect = kLampAt;
    setGeometry(x, y, kPanelWidth, kPanelHeight);
    // Published only now that the children exist, because InitDisplay and ShowTargetVoltage use
    // them without null tests.
    g_ThcWindow = this;
    g_HeightPanelHooks.thcInitDisplay = InitDisplayHook;
    g_HeightPanelHooks.thcShowTargetVoltage = ShowTargetHook;
    show();
}

void CCncTHCWindow::InitDisplay() {
    // Both label texts are set before the column is fitted to them below.
    m_TargetLabel->setText(Tr("Target Voltage:"));
    m_ArcLabel->setText(Tr("Arc Voltage:"));
    // Under a wider font than the panel was drawn for the labels take the room they need.
    m_LampRect.translate(panelstyle::FitLabelColumn(this, {m_TargetLabel, m_ArcLabel}), 0);
    m_Set->setText(Tr("Set"));
    m_Thc->setText(Tr("THC"));
    m_Auto->setText(Tr("Auto"));
    m_Torch->setText(Tr("Torch"));
    m_Config->setText(Tr("Config"));
    m_Arc->setText(Text(uicore::ThcTargetText(g_ActiveThcConfig.ArcVoltage)));
    ShowTargetVoltage();
    FillCombo();
}

void CCncTHCWindow::ShowArcVoltage() { m_Arc->setText(Text(uicore::ArcVoltageText(g_ActiveThcConfig.ArcVoltage))); }

void CCncTHCWindow::ShowTargetVoltage() {
    m_Target->setText(Text(uicore::ThcTargetText(g_ActiveThcConfig.TargetVoltage)));
    // The spin control counts in steps of kThcSpinPerVolt to the volt, so the target is converted
    // to a position here and back again in the valueChanged handler.
    m_Spin->MoveTo(uicore::SpinPosition(g_ActiveThcConfig.TargetVoltage, uicore::kThcSpinPerVolt));
}

void CCncTHCWindow::RaiseTargetVoltage() {
    ThcMaterialRecord& live = g_ActiveThcConfig;
    // The step starts from the live target, not from the displayed text, and the configuration's
    // limits go in with it. No command is submitted, so this also works while the machine is busy.
    live.TargetVoltage = uicore::RaisedTarget(live.TargetVoltage, uicore::kThcKeypadStepV, live.MinVoltage, live.MaxVoltage);
    ShowTargetVoltage();
}

void CCncTHCWindow::LowerTargetVoltage() {
    ThcMaterialRecord& live = g_ActiveThcConfig;
    live.TargetVoltage = uicore::LoweredTarget(live.TargetVoltage, uicore::kThcKeypadStepV, live.MinVoltage, live.MaxVoltage);
    ShowTargetVoltage();
}

void CCncTHCWindow::ShowThcState(int state) {
    // Setting the field emits no clicked signal, so showing a state does not submit a command in
    // turn.
    m_Thc->m_Down = state;
    m_Thc->update();
}

void CCncTHCWindow::ShowAutoState(int state) {
    m_Auto->m_Down = state;
    m_Auto->update();
}

void CCncTHCWindow::RefreshTorchState() {
    ThcMaterialRecord& live = g_ActiveThcConfig;
    const uicore::TorchStateReading::Changes changes = m_TorchState.Refresh(live.ArcInput, live.TorchOutput);
    // The lamp is handled before the early return because it also depends on the arc input, which
    // can change while the torch output stays the same. Only the lamp's rectangle is repainted.
    if (changes.lamp) update(m_LampRect);
    if (!changes.torch) return;
    // Any nonzero output state is stored as 1, so a state of 4 gives TorchOn = 1.
    live.TorchOn = m_TorchState.torchOutputState != 0 ? 1 : 0;
    m_Torch->m_Down = live.TorchOn;
    m_Torch->update();
}

uicore::TorchLamp CCncTHCWindow::Lamp() const {
    // Uses the reading kept by the last RefreshTorchState, so a repaint for another reason shows
    // the same colour.
    return uicore::TorchLampOf(m_TorchState.torchOutputState, m_TorchState.arcInputState);
}

void CCncTHCWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    switch (Lamp()) {
        case uicore::TorchLamp::Grey: painter.fillRect(m_LampRect, kLampGrey); break;
        case uicore::TorchLamp::Red: painter.fillRect(m_LampRect, kLampRed); break;
        case uicore::TorchLamp::Green: painter.fillRect(m_LampRect, kLampGreen); break;
    }
    heightpanel::PaintEdges(this, painter, m_LampRect);
}

void CCncTHCWindow::SubmitUnlessBusy(const char* command) {
    // A busy machine drops the command instead of keeping it for later, but the focus goes back to
    // the view either way.
    if (!IsMachineBusy() && m_Submit) m_Submit(command);
    FocusView();
}

void CCncTHCWindow::OnThcButton() { SubmitUnlessBusy(uicore::ThcButtonCommand(m_Thc->m_Down != 0)); }
void CCncTHCWindow::OnAutoButton() { SubmitUnlessBusy(uicore::AutoButtonCommand(m_Auto->m_Down != 0)); }
// The torch command is chosen by TorchOn, which RefreshTorchState takes from the output, while THC
// and Auto go by their button's own m_Down.
void CCncTHCWindow::OnTorchButton() { SubmitUnlessBusy(uicore::TorchButtonCommand(g_ActiveThcConfig.TorchOn != 0)); }

void CCncTHCWindow::OnSetTarget() {
    if (!IsMachineBusy()) {
        ThcMaterialRecord& live = g_ActiveThcConfig;
        CTHCSetTargetDlg dialog(uicore::ThcTargetText(live.TargetVoltage), this);
        if (dialog.exec() == QDialog::Accepted) {
            // Text that is not accepted gives an empty result and leaves the target as it was. The
            // limits are read after the dialog closes, so they are the ones then in force.
            if (auto target = uicore::AcceptTargetText(dialog.TargetText(), live.MinVoltage, live.MaxVoltage)) {
                live.TargetVoltage = *target;
                ShowTargetVoltage();
            }
        }
    }
    FocusView();
}

void CCncTHCWindow::OnConfigButton() {
    if (!IsMachineBusy()) {
        m_Editor.Open(g_ThcConfigurations.Selected());
        CTHCEditConfigDlg dialog(m_Editor, this);
        dialog.exec();
        // The dialog's result is not consulted: the entry selected in the editor when it closes is
        // applied. FillCombo selects the entry still in force, so the new one has to be set after
        // it.
        const int selection = m_Editor.Selected();
        FillCombo();
        m_Configs->setCurrentIndex(selection);
        g_ThcConfigurations.ApplyConfiguration(selection);
    }
    FocusView();
}

void CCncTHCWindow::OnConfigSelect(int index) {
    const int selection = g_ThcConfigurations.Selected();
    if (IsMachineBusy()) {
        // The combo already shows the new choice when this runs, so a refused one must be put
        // back. With entry 2 in force, picking 5 on a busy machine returns the combo to 2.
        m_Configs->setCurrentIndex(selection);
    } else if (index != selection) {
        g_ThcConfigurations.ApplyConfiguration(index);
    }
    FocusView();
}

void CCncTHCWindow::FillCombo() {
    m_Configs->clear();
    for (const std::string& name : m_Editor.Names()) m_Configs->addItem(Text(name));
    // Clearing the combo loses its selection, so it is restored from the configuration in force.
    m_Configs->setCurrentIndex(g_ThcConfigurations.Selected());
}

void CCncTHCWindow::FocusView() {
    if (parentWidget() != nullptr) parentWidget()->setFocus(Qt::OtherFocusReason);
}
