// The position panel's painting: the line under the mode line, the border, the axis
// letters, the limit marks, the mode line and the override percentage; and the colours
// of its read-out fields.
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "data/settings/settings.h"
#include "data/settings/settings_motion.h"
#include "data/shared/field_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "ui/panels/colour_controls.h"
#include "ui/core/panels/position_geometry.h"
#include "ui/panels/position_panel.h"
#include "ui/panels/position_panel_style.h"

using namespace uicore;

namespace {

void SetFieldColours(QLabel* field, std::uint32_t box, std::uint32_t text) {
    QPalette colours = field->palette();
    colours.setColor(QPalette::Window, ToQColor(box));
    colours.setColor(QPalette::WindowText, ToQColor(text));
    // ApplyFieldColours runs with every position refresh; comparing first keeps unchanged labels
    // from being repainted each time.
    if (colours != field->palette()) field->setPalette(colours);
}

QPolygon Triangle(const PanelPoint (&points)[3]) {
    QPolygon triangle;
    for (const PanelPoint& p : points) triangle << QPoint(p.x, p.y);
    return triangle;
}

}  // namespace

// Expects all kPanelAxes fields to exist, hidden ones included, which the constructor provides.
void CPosDisp::ApplyFieldColours() {
    const std::uint32_t box = panelstyle::BoxColour();
    const std::uint32_t text = panelstyle::TextColour();
    std::uint32_t feedText = text;
    // The feed text shows how the override stands to its centre: with a centre of 100, 80 gives
    // blue, 120 red, and 100 keeps the layout's text colour.
    if (g_OverridePercent < g_OverrideCentrePercent) feedText = kColourBlue;
    if (g_OverridePercent > g_OverrideCentrePercent) feedText = kColourRed;
    for (int axis = 0; axis < kPanelAxes; ++axis) {
        // A nonzero scale flag turns that axis's position blue, independently of the override,
        // which colours the feed fields only.
        SetFieldColours(m_PositionFields[axis], box, g_ScreenCopies.scaleFlags[axis] != 0 ? kColourBlue : text);
        SetFieldColours(m_FeedFields[axis], box, feedText);
    }
}

void CPosDisp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int h = m_RowHeight;
    painter.setPen(ToQColor(panelstyle::TextColour()));
    // Drawn before the origin moves, so the edges are added by hand: with an edge of 2 and a row
    // height of 16 the line lies at y = 14.
    painter.drawLine(m_EdgeWidth + 2, m_EdgeHeight + h - 4, width() - m_EdgeWidth - 2, m_EdgeHeight + h - 4);
    // The frame goes round the whole widget and so must also be drawn before the translation
    // below.
    if (panelstyle::BordersOn()) {
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.frameShape = QFrame::StyledPanel;
        frame.state |= QStyle::State_Sunken;
        frame.lineWidth = 2;
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
    }
    // From here on the coordinates start inside the border. Code that invalidates part of this
    // area has to add the edges itself, as RefreshLimitMarks does.
    painter.translate(m_EdgeWidth, m_EdgeHeight);
    PaintAxisLetters(painter);
    PaintLimitMarks(painter);
    painter.setFont(m_ModeFont);
    painter.setPen(ToQColor(panelstyle::TextColour()));
    painter.drawText(QRect(6, 0, width(), h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromLatin1(m_ModeLine.c_str()));
    if (g_OverrideEnabled != 0) {
        // Both edges are taken off the width because the origin has moved: for a panel 300 wide
        // the rectangle is 296 wide and ends at x = 298 of the widget, just inside the border.
        painter.drawText(QRect(0, 0, width() - 2 * m_EdgeWidth, h), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                         QString::fromLatin1(m_OverrideText.c_str()));
    }
}

// Letters stand bottom-centred on x = H, y = (row + 2) H: grey for an inactive axis, red
// for one that must be homed, yellow for a letter an alternate assignment changed.
void CPosDisp::PaintAxisLetters(QPainter& painter) const {
    painter.setFont(m_LetterFont);
    const AppDriverSharedMemory* block = g_SharedMemory;
    const int h = m_RowHeight;
    for (int axis = 0; axis < std::min(AxisCount(), kPanelAxes); ++axis) {
        const char configured = g_AxisLetters[axis];
        // A nonzero axis state is itself the letter to show; zero means the configured one. Both
        // go to AxisLetterColour, which can thus tell a changed letter.
        const char shown = g_ScreenCopies.axisStates[axis] != 0 ? static_cast<char>(g_ScreenCopies.axisStates[axis])
                                                               : configured;
        // Without a shared block there is nothing to say an axis is missing, so all count as
        // active.
        const bool active = block == nullptr || Load(block, shm::AxisPresent, axis) != 0;
        const int colour = AxisLetterColour(active, g_HomingPending[axis] != 0, shown, configured,
                                            static_cast<int>(panelstyle::TextColour()));
        painter.setPen(ToQColor(static_cast<std::uint32_t>(colour)));
        const QRect cell(0, (axis + 1) * h, 2 * h, h);
        painter.drawText(cell, Qt::AlignHCenter | Qt::AlignBottom, QString(QChar::fromLatin1(shown)));
    }
}

// Paints from the flags RefreshLimitMarks left and doesn't read the inputs, so a repaint for
// another reason shows the same marks.
void CPosDisp::PaintLimitMarks(QPainter& painter) const {
    painter.setPen(Qt::NoPen);
    for (int axis = 0; axis < std::min(AxisCount(), kPanelAxes); ++axis) {
        if (g_ShownLowLimit[axis] != 0) {
            painter.setBrush(ToQColor(kColourRed));
            painter.drawPolygon(Triangle(LowLimitMark(axis, m_RowHeight).triangle));
        }
        if (g_ShownHighLimit[axis] != 0) {
            painter.setBrush(ToQColor(kColourRed));
            painter.drawPolygon(Triangle(HighLimitMark(axis, m_RowHeight).triangle));
        }
    }
}
