// Panels laid out in fixed pixels for a narrower font than the one this screen has: a
// label column whose text does not fit is widened, and what stands right of it moves over.
#pragma once

#include <initializer_list>

class QLabel;
class QWidget;

namespace panelstyle {

// Widens `labels` (one column: they share their right edge) to their text under their
// font; the panel's other children that start at or right of that edge move right by as
// much, those that reach across it widen, and so does the panel. Returns the amount, 0
// when every text fits (so a second call changes nothing). Painted rectangles right of
// the column are the caller's to move.
int FitLabelColumn(QWidget* panel, std::initializer_list<QLabel*> labels);

}  // namespace panelstyle
