// The input and output monitor windows.
#include "ui/windows/io_monitor_window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionFrame>
#include <QTimer>

#include "data/settings/settings_screen.h"
#include "data/state/machine_busy.h"
#include "data/texts/texts.h"
#include "motion/state.h"
#include "ui/panels/colour_controls.h"
#include "ui/core/panels/screen_layout.h"
#include "ui/panels/position_panel_style.h"

namespace {

// Shows the bits of 16 ports as lamps in a floating window, one window for inputs and one for
// outputs. The constructor takes the lamp positions from BuildMonitorLayout, reads a first
// snapshot and starts a timer. Each tick compares the ports with the snapshot and, on a change,
// hands every lamp its port's new value. Clicking an output lamp only asks for the toggle; its
// colour follows through the next ticks.
constexpr int kRefreshMs = 100;
constexpr int kFontPoints = 8;
constexpr int kSquare = 20;

const QColor kOnColour(0, 255, 0);
const QColor kOffColour(128, 128, 128);
const QColor kReservedColour(255, 0, 0);

// The windows delete themselves when closed, and a QPointer then turns null by itself, so the next
// call builds a new window instead of using a dead one.
QPointer<CIoMonitorWindow> g_InputMonitor;
QPointer<CIoMonitorWindow> g_OutputMonitor;

void DrawEdge(QWidget* widget, QPainter& painter, const QRect& rect) {
    QStyleOptionFrame edge;
    edge.initFrom(widget);
    // Must come after initFrom, which sets the rectangle to the whole widget.
    edge.rect = rect;
    edge.frameShape = QFrame::StyledPanel;
    edge.state |= QStyle::State_Sunken;
    edge.lineWidth = 1;
    widget->style()->drawPrimitive(QStyle::PE_Frame, &edge, &painter, widget);
}

QColor TextColour() { return ToQColor(panelstyle::TextColour()); }

CIoMonitorWindow* ShowMonitor(QWidget* frame, uicore::MonitorKind kind, QPointer<CIoMonitorWindow>& open) {
    // A window already open is only brought to the front; it keeps its place and its parent.
    if (open != nullptr) {
        open->raise();
        return open;
    }
    open = new CIoMonitorWindow(frame, kind);
    const ScreenRect& main = g_ScreenLayout.rects[uicore::kLayoutMainWindowRect];
    // The monitor is a top-level window, so move takes screen coordinates and the layout's corner
    // has to be mapped from the frame. Without a frame the corner is used as it stands.
    const QPoint corner = frame != nullptr ? frame->mapToGlobal(QPoint(main.left, main.top)) : QPoint(main.left, main.top);
    open->move(corner);
    open->show();
    return open;
}

}  // namespace

// The lamp starts with the state it is given, so its first paint is right without a call to Show.
CIoLamp::CIoLamp(QWidget* parent, uicore::MonitorKind kind, const uicore::MonitorLamp& lamp, bool state)
    : QWidget(parent), m_Kind(kind), m_Lamp(lamp), m_Drawn(state) {
    setObjectName(QString("P%1B%2").arg(lamp.port).arg(lamp.bit));
    setGeometry(lamp.x, lamp.y, uicore::kLampWidth, uicore::kLampHeight);
}

bool CIoLamp::Reserved() const { return uicore::LampReserved(m_Kind, g_SharedMemory, m_Lamp.port, m_Lamp.bit); }

void CIoLamp::Show(std::uint32_t portValue) {
    // Shifting brings the lamp's bit to the lowest place: a port value of 10 is lit for bits 1 and
    // 3 and dark for bits 0 and 2.
    const bool state = ((portValue >> m_Lamp.bit) & 1u) != 0;
    if (state == m_Drawn) return;
    m_Drawn = state;
    update();
}

void CIoLamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The text leaves room for the square at the right. In a lamp 90 wide the text takes 0 to 68
    // and the square 72 to 88, with 2 pixels left at the edge.
    const QRect text(0, 0, width() - kSquare - 2, height());
    painter.setPen(TextColour());
    painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, QString("P%1, B%2").arg(m_Lamp.port).arg(m_Lamp.bit));
    const QRect square(width() - kSquare + 2, 2, kSquare - 4, height() - 4);
    // Reserved comes first, so such a lamp is red whether its bit is on or off.
    const QColor fill = Reserved() ? kReservedColour : m_Drawn ? kOnColour : kOffColour;
    painter.fillRect(square, fill);
    if (panelstyle::BordersOn()) {
        DrawEdge(this, painter, text);
        DrawEdge(this, painter, square);
    }
}

void CIoLamp::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_Kind != uicore::MonitorKind::kOutputs) return;
    // m_Drawn is left alone here, so the lamp keeps showing what the port holds rather than what
    // was clicked.
    uicore::ToggleOutputLamp(g_SharedMemory, m_Lamp.port, m_Lamp.bit, IsMachineBusy());
}

CIoMonitorWindow::CIoMonitorWindow(QWidget* parent, uicore::MonitorKind kind)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint), m_Kind(kind),
      m_Layout(uicore::BuildMonitorLayout(kind, g_SharedMemory)), m_Timer(new QTimer(this)) {
    const bool inputs = kind == uicore::MonitorKind::kInputs;
    setObjectName(inputs ? "InputMonitor" : "OutputMonitor");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(TranslateText(inputs ? "Input Monitor" : "Output Monitor")));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, panelstyle::MainColour(colours));
    setPalette(colours);
    QFont small = font();
    small.setPointSize(kFontPoints);
    setFont(small);
    // Read before the lamps are made, so that they and the first Refresh start from the same
    // values. Lamp ports index this array and must lie in 0 to 15.
    for (int port = 0; port < 16; ++port) m_Snapshot[port] = uicore::MonitorPortValue(kind, g_SharedMemory, port);
    for (const uicore::MonitorLamp& lamp : m_Layout.lamps) {
        const bool state = ((m_Snapshot[lamp.port] >> lamp.bit) & 1u) != 0;
        // The window owns the lamps as their parent; m_Lamps only lists them for Refresh.
        m_Lamps.push_back(new CIoLamp(this, kind, lamp, state));
    }
    setFixedSize(m_Layout.width, uicore::kMonitorHeight);
    connect(m_Timer, &QTimer::timeout, this, &CIoMonitorWindow::Refresh);
    m_Timer->start(kRefreshMs);
}

void CIoMonitorWindow::Refresh() {
    bool changed = false;
    for (int port = 0; port < 16; ++port) {
        const std::uint32_t value = uicore::MonitorPortValue(m_Kind, g_SharedMemory, port);
        if (value != m_Snapshot[port]) changed = true;
        // All ports are stored before any lamp is touched. One changed port is enough to call
        // every lamp, but Show repaints only those whose own bit changed.
        m_Snapshot[port] = value;
    }
    if (!changed) return;
    for (CIoLamp* lamp : m_Lamps) lamp->Show(m_Snapshot[lamp->Lamp().port]);
}

void CIoMonitorWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(TextColour());
    for (std::size_t c = 0; c < m_Layout.headers.size(); ++c) {
        const int left = 5 + uicore::kMonitorColumnPitch * static_cast<int>(c);
        const QRect header(left, 2, 92, 18);
        painter.drawText(header, Qt::AlignCenter | Qt::TextSingleLine, QString::fromUtf8(m_Layout.headers[c].c_str()));
        if (panelstyle::BordersOn()) {
            DrawEdge(this, painter, header);
            // The column's frame starts at 2 and is 7 shorter than the window, so it ends 5 pixels
            // above the bottom.
            DrawEdge(this, painter, QRect(left, 2, 92, height() - 7));
        }
    }
}

void CIoMonitorWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Closing also deletes the window, because of WA_DeleteOnClose.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Each kind has its own pointer, so both monitors can be open side by side.
CIoMonitorWindow* ShowInputMonitor(QWidget* frame) { return ShowMonitor(frame, uicore::MonitorKind::kInputs, g_InputMonitor); }

CIoMonitorWindow* ShowOutputMonitor(QWidget* frame) {
    return ShowMonitor(frame, uicore::MonitorKind::kOutputs, g_OutputMonitor);
}
