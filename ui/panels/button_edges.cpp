// Edges, arrows and layout colours of the button panel's drawing.
#include "ui/panels/button_edges.h"

#include <QPolygon>

#include "data/settings/settings_screen.h"

namespace ui {
namespace {

// Edges are built from one-pixel rings in four fixed greys, lit from the top left: light above and
// dark below looks raised, the reverse sunken. The drawing functions change the painter's pen and
// do not restore it, so a caller sets its own before drawing on.
const QColor kHighlight(255, 255, 255);
const QColor kLight(227, 227, 227);
const QColor kShadow(160, 160, 160);
const QColor kDarkShadow(105, 105, 105);

// One ring of an edge: top and left in `topLeft`, bottom and right in `bottomRight`.
void Ring(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    // The top and left lines stop one pixel short, so the top right and bottom left corners take
    // the `bottomRight` colour. In a 10 x 10 area at 0,0 the top line covers x 0 to 8 and the
    // right line owns x 9.
    painter.setPen(topLeft);
    painter.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    painter.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    painter.setPen(bottomRight);
    painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

}  // namespace

QColor ToLayoutColour(std::uint32_t colour) {
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

QColor LayoutMainColour(const QPalette& palette) {
    const int colour = g_ScreenLayout.backgroundColour;
    if (colour == app::kSystemButtonFace) return palette.color(QPalette::Button);
    return ToLayoutColour(static_cast<std::uint32_t>(colour));
}

void DrawEdge(QPainter& painter, const QRect& area, bool down) {
    const QRect inner = area.adjusted(1, 1, -1, -1);
    if (down) {
        Ring(painter, area, kShadow, kHighlight);
        Ring(painter, inner, kDarkShadow, kLight);
    } else {
        Ring(painter, area, kLight, kDarkShadow);
        Ring(painter, inner, kHighlight, kShadow);
    }
}

void DrawEtchedEdge(QPainter& painter, const QRect& area) {
    Ring(painter, area, kShadow, kHighlight);
    Ring(painter, area.adjusted(1, 1, -1, -1), kHighlight, kShadow);
}

void DrawEtchedTopAndBottom(QPainter& painter, const QRect& area) {
    const int left = area.left();
    const int right = area.right();
    painter.setPen(kShadow);
    painter.drawLine(left, area.top(), right, area.top());
    // These rows match those of DrawEtchedEdge, shadow above highlight on both sides.
    painter.drawLine(left, area.bottom() - 1, right, area.bottom() - 1);
    painter.setPen(kHighlight);
    painter.drawLine(left, area.top() + 1, right, area.top() + 1);
    painter.drawLine(left, area.bottom(), right, area.bottom());
}

void DrawArrow(QPainter& painter, QPoint centre, bool up) {
    constexpr int kHalf = 6;
    // Pointing up, tip is -6: the base lies 3 below the centre and the point 6 above it, 12 wide.
    // Pointing down mirrors this.
    const int tip = up ? -kHalf : kHalf;
    const QPolygon arrow({QPoint(centre.x() - kHalf, centre.y() - tip / 2), QPoint(centre.x() + kHalf, centre.y() - tip / 2),
                          QPoint(centre.x(), centre.y() + tip / 2 + tip / 2)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow);
    painter.setBrush(Qt::NoBrush);
}

}  // namespace ui
