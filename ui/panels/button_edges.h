// The drawing pieces the button panel shares: raised, sunken and etched edges, the axis
// buttons' arrows, and the layout's colours as the toolkit takes them.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPalette>

#include <cstdint>

namespace ui {

// A 0x00BBGGRR colour of the layout.
QColor ToLayoutColour(std::uint32_t colour);
// The layout's main colour; the toolkit's button face when the layout names none.
QColor LayoutMainColour(const QPalette& palette);
// A two-pixel edge around `area`: sunken when `down`, else raised.
void DrawEdge(QPainter& painter, const QRect& area, bool down);
// A two-pixel etched edge around `area`.
void DrawEtchedEdge(QPainter& painter, const QRect& area);
// The top and the bottom side alone of an etched edge around `area`.
void DrawEtchedTopAndBottom(QPainter& painter, const QRect& area);
// An arrow with its middle at `centre`, pointing up or down.
void DrawArrow(QPainter& painter, QPoint centre, bool up);

}  // namespace ui
