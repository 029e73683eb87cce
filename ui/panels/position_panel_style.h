// The position panel's colours, options and children as the screen layout gives them.
#pragma once

#include <QPalette>
#include <QString>

#include <cstdint>

class CColorButton;
class QLabel;
class QPainter;
class QWidget;

namespace panelstyle {

// The layout's main colour (the toolkit's button face when the layout names none), box
// colour and text colour.
QColor MainColour(const QPalette& system);
std::uint32_t BoxColour();
std::uint32_t TextColour();
bool BordersOn();
// Layout position options: decimals (2-4, else 3) and feed display (0-2).
int Decimals();
int FeedDisplay();

// A read-out field: right-aligned, centred vertically, on the box colour, sunken when
// the layout wants borders. Hidden until the panel shows it.
QLabel* MakeField(QWidget* parent, const QString& name);
// A side window's sunken edge round its whole rectangle, when the layout wants borders.
void PaintSunkenEdge(QWidget* window, int lineWidth = 1);
// An offset toggle: plain, framed black, on at start.
CColorButton* MakeToggle(QWidget* parent, int id, std::uint32_t onColour, std::uint32_t offColour);

}  // namespace panelstyle
