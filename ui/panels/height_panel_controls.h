// What the torch and laser height panels share: their font, lamp buttons in the
// layout's colours, value boxes, the spin control that steps a target, and the etched
// edges of a panel and its lamp.
#pragma once

#include <QLabel>
#include <QSpinBox>

#include "ui/panels/colour_controls.h"

class QPainter;

namespace heightpanel {

// The panel's own background in the layout's main colour and its 8-point font.
void StylePanel(QWidget* panel);
// A push (kPushButton) or two-state (kToggleButton) button at a client rectangle
// (left, top, right, bottom); a two-state button's state is m_Down.
CColorButton* MakeButton(QWidget* panel, int id, int style, const QRect& ltrb);
// A left-aligned label, or a right-aligned sunken value box on the box colour.
QLabel* MakeLabel(QWidget* panel, const QString& name, const QRect& ltrb);
QLabel* MakeValueBox(QWidget* panel, const QString& name, const QRect& ltrb);
// A rectangle given as left, top, right, bottom.
QRect Ltrb(int left, int top, int right, int bottom);
// Etched edges round the panel and `lamp` when the layout wants borders.
void PaintEdges(QWidget* panel, QPainter& painter, const QRect& lamp);

// An up-down control: arrows and keys step it, its text cannot be typed.
class TargetSpin : public QSpinBox {
    Q_OBJECT
public:
    TargetSpin(QWidget* panel, const QRect& ltrb);
    // Moves it without its valueChanged.
    void MoveTo(int position);
};

}  // namespace heightpanel
