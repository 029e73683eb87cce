// The height panels' shared controls.
#include "ui/panels/height_panel_controls.h"

#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionFrame>

#include "ui/panels/position_panel_style.h"

namespace heightpanel {

namespace {
// Builds the parts a height panel is made of, coloured from panelstyle. StylePanel should run
// first, because the controls are created as children and take over the panel's font. The panel
// owns each control made here, and positions are fixed client rectangles, usually written through
// Ltrb.
constexpr int kFontPoints = 8;

std::uint32_t FaceColour(const QWidget* panel) {
    const QColor c = panelstyle::MainColour(panel->palette());
    // The reverse of ToQColor: red 192, green 200, blue 16 pack to 0x0010C8C0.
    return static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
           static_cast<std::uint32_t>(c.blue()) << 16;
}

void Etch(QWidget* panel, QPainter& painter, const QRect& r) {
    QStyleOptionFrame edge;
    edge.initFrom(panel);
    // Must follow initFrom, which sets the rectangle to the whole widget.
    edge.rect = r;
    edge.frameShape = QFrame::StyledPanel;
    edge.state |= QStyle::State_Sunken;
    edge.lineWidth = 1;
    panel->style()->drawPrimitive(QStyle::PE_Frame, &edge, &painter, panel);
}
}  // namespace

// Right and bottom are exclusive: (5, 5, 80, 25) is 75 by 20 pixels, its last column at 79.
QRect Ltrb(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

void StylePanel(QWidget* panel) {
    panel->setAutoFillBackground(true);
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, panelstyle::MainColour(colours));
    panel->setPalette(colours);
    QFont small = panel->font();
    small.setPointSize(kFontPoints);
    panel->setFont(small);
}

CColorButton* MakeButton(QWidget* panel, int id, int style, const QRect& ltrb) {
    auto* button = new CColorButton(QString(), panel);
    button->setObjectName(QStringLiteral("ctl%1").arg(id));
    button->m_Style = style;
    // Lit and dark are the same colour, so m_Lit changes nothing visible; a toggle button shows
    // its state through m_Down and the edge.
    button->m_LitColour = button->m_DarkColour = FaceColour(panel);
    button->m_TextColour = panelstyle::TextColour();
    button->setGeometry(ltrb);
    return button;
}

QLabel* MakeLabel(QWidget* panel, const QString& name, const QRect& ltrb) {
    auto* label = new QLabel(panel);
    label->setObjectName(name);
    label->setGeometry(ltrb);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette text = label->palette();
    text.setColor(QPalette::WindowText, ToQColor(panelstyle::TextColour()));
    label->setPalette(text);
    return label;
}

QLabel* MakeValueBox(QWidget* panel, const QString& name, const QRect& ltrb) {
    QLabel* box = MakeLabel(panel, name, ltrb);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    box->setAutoFillBackground(true);
    // Starts from the palette MakeLabel set, so the layout's text colour survives the new
    // background.
    QPalette colours = box->palette();
    colours.setColor(QPalette::Window, ToQColor(panelstyle::BoxColour()));
    box->setPalette(colours);
    return box;
}

void PaintEdges(QWidget* panel, QPainter& painter, const QRect& lamp) {
    if (!panelstyle::BordersOn()) return;
    Etch(panel, painter, panel->rect());
    Etch(panel, painter, lamp);
}

TargetSpin::TargetSpin(QWidget* panel, const QRect& ltrb) : QSpinBox(panel) {
    setObjectName("TargetSpin");
    setGeometry(ltrb);
    setAccelerated(true);
    setFocusPolicy(Qt::NoFocus);
    // The panel shows the value in its own box, so the spin's text field is locked and hidden,
    // leaving the arrows.
    lineEdit()->setReadOnly(true);
    lineEdit()->hide();
}

void TargetSpin::MoveTo(int position) {
    // Signals stay blocked until return. Otherwise a panel's valueChanged handler would write a
    // target recomputed from the step position over the one being shown. setValue still clamps to
    // the range.
    const QSignalBlocker quiet(this);
    setValue(position);
}

}  // namespace heightpanel
