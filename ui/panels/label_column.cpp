// Widening a panel's label column to its text.
#include "ui/panels/label_column.h"

#include <QLabel>

#include <algorithm>

namespace panelstyle {

// Finds the largest shortfall among the labels and shifts or stretches the panel's direct children
// by it: with the column's edge at 80 and 15 pixels missing, a box at 85 moves to 100, a button
// from 5 to 120 grows to 135, and one ending at 80 stays.
int FitLabelColumn(QWidget* panel, std::initializer_list<QLabel*> labels) {
    int edge = 0;
    int extra = 0;
    for (const QLabel* label : labels) {
        if (label == nullptr) continue;
        edge = std::max(edge, label->x() + label->width());
        extra = std::max(extra, label->sizeHint().width() - label->width());
    }
    if (extra <= 0) return 0;
    for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const bool inColumn = std::find(labels.begin(), labels.end(), child) != labels.end();
        if (inColumn) {
            child->resize(child->width() + extra, child->height());
        } else if (child->x() >= edge) {
            child->move(child->x() + extra, child->y());
        } else if (child->x() + child->width() > edge) {
            child->resize(child->width() + extra, child->height());
        }
    }
    panel->resize(panel->width() + extra, panel->height());
    return extra;
}

}  // namespace panelstyle
