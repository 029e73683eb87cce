// The gas console's side window.
#include "ui/windows/gas_console_window.h"

#include <QFont>
#include <QLabel>

#include "data/settings/settings_devices.h"
#include "data/settings/settings_runtime.h"
#include "data/state/machine_busy.h"
#include "data/texts/texts.h"
#include "devices/gas_frames.h"
#include "devices/gas_status_text.h"
#include "ui/panels/colour_controls.h"
#include "ui/core/panels/screen_layout.h"
#include "ui/dialogs/gas_error_dialogs.h"
#include "ui/panels/position_panel_style.h"

// Shows the gas console's status and opens its two error dialogs. CreateAutoGasWindow runs the
// steps in order: Create builds the controls, InitDisplay writes the title and captions, and
// RefreshStatus fills the value box and can be called again at any time. Both text methods return
// early while their controls do not exist, so calling them before Create has no effect. The
// buttons lead through virtual handlers to RunWhenIdle, which checks the machine first.
CCncAutoGasWindow* g_AutoGasWindow = nullptr;

namespace {
constexpr QRect kTitle(5, 7, 60, 16);
constexpr QRect kValue(72, 5, 88, 18);
constexpr int kButtonLeft = 5;
constexpr int kButtonWidth = 155;
constexpr int kButtonHeight = 20;
constexpr int kLastErrorTop = 30;
constexpr int kErrorListTop = 55;
// The panel keeps 5 pixels free around the buttons: they end at 5 + 155 = 160 across, and the
// lower one at 55 + 20 = 75 of the height of 80.
constexpr int kPanelWidth = 165;
constexpr int kPanelHeight = 80;
constexpr int kFontPoints = 8;

QString Translated(const char* text) { return QString::fromUtf8(TranslateText(text)); }

// Packs a colour with red in the lowest byte, then green, then blue: red 16, green 32, blue 48
// become 0x302010. This is the form Paint and the button colours take.
std::uint32_t LayoutColour(const QColor& colour) {
    return static_cast<std::uint32_t>(colour.red()) | static_cast<std::uint32_t>(colour.green()) << 8 |
           static_cast<std::uint32_t>(colour.blue()) << 16;
}

void Paint(QLabel* label, std::uint32_t background) {
    QPalette colours = label->palette();
    colours.setColor(QPalette::Window, ToQColor(background));
    colours.setColor(QPalette::WindowText, ToQColor(panelstyle::TextColour()));
    label->setPalette(colours);
}

template <class Dialog>
void RunWhenIdle(QWidget* panel) {
    if (!IsMachineBusy()) {
        Dialog dialog(panel);
        // Runs until the user closes the dialog, which is then destroyed before the focus moves
        // back.
        dialog.exec();
    }
    if (panel->parentWidget() != nullptr) panel->parentWidget()->setFocus();
}

}  // namespace

CCncAutoGasWindow::CCncAutoGasWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("AutoGasWindow");
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, panelstyle::MainColour(colours));
    setPalette(colours);
    QFont small = font();
    small.setPointSize(kFontPoints);
    setFont(small);
}

CCncAutoGasWindow::~CCncAutoGasWindow() {
    if (g_AutoGasWindow == this) g_AutoGasWindow = nullptr;
}

CColorButton* CCncAutoGasWindow::MakeButton(int id, int top) {
    auto* button = new CColorButton(QString(), this);
    button->setObjectName(QString("Button%1").arg(id));
    button->setGeometry(kButtonLeft, top, kButtonWidth, kButtonHeight);
    button->m_Style = CColorButton::kPushButton;
    // Taken from the window's own palette, so the constructor must have set that palette before
    // any button is made.
    button->m_LitColour = LayoutColour(palette().color(QPalette::Window));
    button->m_TextColour = panelstyle::TextColour();
    button->m_Lit = 1;
    return button;
}

void CCncAutoGasWindow::Create(int x, int y) {
    const std::uint32_t background = LayoutColour(palette().color(QPalette::Window));
    m_Title = new QLabel(this);
    m_Title->setObjectName("Title");
    m_Title->setGeometry(kTitle);
    m_Title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Paint(m_Title, background);
    m_Value = new QLabel(this);
    m_Value->setObjectName("Value");
    m_Value->setGeometry(kValue);
    m_Value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_Value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_Value->setAutoFillBackground(true);
    Paint(m_Value, panelstyle::BoxColour());
    m_LastError = MakeButton(kShowLastErrorId, kLastErrorTop);
    m_ErrorList = MakeButton(kShowErrorListId, kErrorListTop);
    // The dialect is read once here. InitDisplay renews the captions but not whether this button
    // is enabled.
    m_ErrorList->setEnabled(g_AutoGasSettings.dialect != devices::kGasDialectXd);
    // With this window as the context object, Qt drops the connection when the window goes, so the
    // lambda cannot run on a deleted one.
    connect(m_LastError, &QAbstractButton::clicked, this, [this] { OnShowLastError(); });
    connect(m_ErrorList, &QAbstractButton::clicked, this, [this] { OnShowErrorList(); });
    setGeometry(x, y, kPanelWidth, kPanelHeight);
    show();
}

void CCncAutoGasWindow::InitDisplay() {
    // Create makes the title and both buttons in one go, so testing the title covers the buttons
    // too.
    if (m_Title == nullptr) return;
    m_Title->setText(Translated(GasPanelTitle(g_AutoGasSettings.dialect)));
    m_LastError->setText(Translated("Show Last Error"));
    m_ErrorList->setText(Translated("Show Error List"));
}

void CCncAutoGasWindow::RefreshStatus() {
    if (m_Value == nullptr) return;
    // The status is loaded once, so the text shown comes from a single value even if it changes
    // meanwhile.
    const std::string text = GasStatusText(g_AutoGasSettings.dialect, g_AutoGasStatus.load());
    const QString shown = Translated(text.c_str());
    // Sets the text only when it differs, which spares a repaint on each refresh that brings
    // nothing new.
    if (m_Value->text() != shown) m_Value->setText(shown);
}

void CCncAutoGasWindow::OnShowLastError() { RunWhenIdle<CAutoGasLastErrorDlg>(this); }

void CCncAutoGasWindow::OnShowErrorList() { RunWhenIdle<CAutoGasErrorListDlg>(this); }

void CCncAutoGasWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    panelstyle::PaintSunkenEdge(this);
}

void CreateAutoGasWindow(QWidget* view) {
    const AutoGasSettings& gas = g_AutoGasSettings;
    const uicore::SideWindowPlace& place = g_ScreenLayoutExtras.agasWindow;
    const bool hasPanel = gas.dialect == devices::kGasDialectXd || gas.dialect == devices::kGasDialectXpr;
    // An existing window is kept as it is; a second call neither moves nor rebuilds it.
    if (gas.configured == 0 || !hasPanel || g_AutoGasWindow != nullptr) return;
    g_AutoGasWindow = new CCncAutoGasWindow(view);
    g_AutoGasWindow->Create(place.x, place.y);
    g_AutoGasWindow->InitDisplay();
    g_AutoGasWindow->RefreshStatus();
}
