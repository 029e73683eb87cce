// What a side panel drawn in fixed pixels must still show under this screen's font: each
// label's whole text, no label under another control, every control inside the panel.
#pragma once

#include <QLabel>

#include <string>
#include <vector>

namespace uitest {

// One line per fault found on `panel`'s direct children; empty when none.
inline std::vector<std::string> LabelRoomFaults(const QWidget* panel) {
    std::vector<std::string> faults;
    const auto children = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* child : children) {
        const std::string name = child->objectName().toStdString();
        if (!child->isVisibleTo(panel)) continue;
        if (!panel->rect().contains(child->geometry())) faults.push_back(name + " reaches out of the panel");
        const auto* label = qobject_cast<const QLabel*>(child);
        if (label == nullptr || !child->objectName().endsWith("Label")) continue;
        if (label->sizeHint().width() > label->width()) {
            faults.push_back(name + " \"" + label->text().toStdString() + "\" needs " +
                             std::to_string(label->sizeHint().width()) + " px, has " + std::to_string(label->width()));
        }
        for (const QWidget* other : children) {
            if (other != child && other->isVisibleTo(panel) && other->geometry().intersects(child->geometry())) {
                faults.push_back(name + " lies under " + other->objectName().toStdString());
            }
        }
    }
    return faults;
}

}  // namespace uitest
