// The A/D monitor's side window.
#include "ui/windows/ad_monitor_window.h"

#include <QFont>
#include <QLabel>

#include "data/settings/settings_devices.h"
#include "devices/ad_monitor_panel.h"
#include "ui/panels/colour_controls.h"
#include "ui/panels/label_column.h"
#include "ui/core/panels/screen_layout.h"
#include "ui/panels/position_panel_style.h"

// Shows a meter's reading in a small column of label and box pairs. CreateAdMonitorWindow decides
// from the meter's type and the layout whether there is a panel, then builds the rows and sets
// their labels. Afterwards HandleAdMonitorMessage passes each message to the meter code and
// refreshes the boxes when a reading came in. Rows that were not asked for keep null pointers,
// which the text methods test before use.
CCncADMonWindow* g_AdMonWindow = nullptr;

namespace {
constexpr int kLabelLeft = 5;
constexpr int kLabelTop = 5;
constexpr int kLabelWidth = 30;
constexpr int kBoxLeft = 40;
constexpr int kBoxTop = 3;
constexpr int kBoxWidth = 40;
constexpr int kRowHeight = 18;
constexpr int kBoxHeight = 20;
constexpr int kRowPitch = 25;
constexpr int kPanelWidth = 85;
constexpr int kFontPoints = 8;
}  // namespace

CCncADMonWindow::CCncADMonWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("ADMonitor");
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, panelstyle::MainColour(colours));
    setPalette(colours);
    QFont small = font();
    small.setPointSize(kFontPoints);
    setFont(small);
}

CCncADMonWindow::~CCncADMonWindow() {
    // Clears the global only when it points to this window, so another instance's pointer stays
    // valid.
    if (g_AdMonWindow == this) g_AdMonWindow = nullptr;
}

// Label and box become children of the window, so Qt deletes them with it; the Row only borrows
// the pointers.
CCncADMonWindow::Row CCncADMonWindow::MakeRow(int top, const char* name) {
    Row row;
    row.label = new QLabel(this);
    row.label->setObjectName(QString(name) + "Label");
    row.label->setGeometry(kLabelLeft, kLabelTop + top, kLabelWidth, kRowHeight);
    QPalette text = row.label->palette();
    text.setColor(QPalette::WindowText, ToQColor(panelstyle::TextColour()));
    row.label->setPalette(text);
    row.box = new QLabel(this);
    row.box->setObjectName(QString(name) + "Box");
    row.box->setGeometry(kBoxLeft, kBoxTop + top, kBoxWidth, kBoxHeight);
    row.box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A label does not fill its background by default; without this the box colour would not show.
    row.box->setAutoFillBackground(true);
    QPalette box = row.box->palette();
    box.setColor(QPalette::Window, ToQColor(panelstyle::BoxColour()));
    box.setColor(QPalette::WindowText, ToQColor(panelstyle::TextColour()));
    row.box->setPalette(box);
    return row;
}

void CCncADMonWindow::Create(int x, int y, bool minRow, bool maxRow) {
    int top = 0;
    m_Value = MakeRow(top, "Value");
    // Each row asked for moves top down by one pitch, so no gap is left for a missing one: with
    // Min off, Max sits at 25 instead of 50.
    if (minRow) m_Min = MakeRow(top += kRowPitch, "Min");
    if (maxRow) m_Max = MakeRow(top += kRowPitch, "Max");
    // The height follows the last row: 78 with all three rows (50 + 25 + 3), 53 with two and 28
    // with the value alone.
    setGeometry(x, y, kPanelWidth, top + kRowPitch + kBoxTop);
    // A child made after its parent is already visible stays hidden until it is shown.
    show();
}

void CCncADMonWindow::SetLabels() {
    const AdMonitorLabels labels = AdMonitorPanelLabels();
    if (m_Value.label != nullptr) m_Value.label->setText(QString::fromStdString(labels.value));
    if (m_Min.label != nullptr) m_Min.label->setText(QString::fromStdString(labels.low));
    if (m_Max.label != nullptr) m_Max.label->setText(QString::fromStdString(labels.high));
    // Laid out for a narrower font than this screen's: the labels take the room they need.
    panelstyle::FitLabelColumn(this, {m_Value.label, m_Min.label, m_Max.label});
}

void CCncADMonWindow::ShowReading() {
    const AdMonitorTexts texts = AdMonitorPanelTexts();
    if (m_Value.box != nullptr) m_Value.box->setText(QString::fromStdString(texts.value));
    if (m_Min.box != nullptr) m_Min.box->setText(QString::fromStdString(texts.low));
    if (m_Max.box != nullptr) m_Max.box->setText(QString::fromStdString(texts.high));
}

void CCncADMonWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    panelstyle::PaintSunkenEdge(this);
}

void CreateAdMonitorWindow(QWidget* view) {
    const uicore::SideWindowPlace& place = g_ScreenLayoutExtras.adMonitor;
    // Set before the test for an existing window, so a further call still updates the flag but
    // builds no second panel.
    g_AdMonitor.panel = g_AdMonitor.type != 0 && place.on ? 1 : 0;
    if (g_AdMonitor.panel == 0 || g_AdMonWindow != nullptr) return;
    g_AdMonWindow = new CCncADMonWindow(view);
    g_AdMonWindow->Create(place.x, place.y, g_ScreenLayoutExtras.adOptions[0] != 0,
                          g_ScreenLayoutExtras.adOptions[1] != 0);
    g_AdMonWindow->SetLabels();
}

bool HandleAdMonitorMessage(std::intptr_t wParam, std::intptr_t lParam) {
    // The meter code gets every message, with or without a panel; only the display depends on the
    // flag and the window.
    const AdMeterEvent event = OnAdMonitorMeter(wParam, lParam);
    if (event == AdMeterEvent::Reading && g_AdMonitor.panel != 0 && g_AdMonWindow != nullptr) {
        g_AdMonWindow->ShowReading();
    }
    return event == AdMeterEvent::ThreadEnded;
}
