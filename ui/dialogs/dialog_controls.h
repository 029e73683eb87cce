// Controls of the dialogs built in code: each carries its control number, by which the
// translation's exclusion list and the tests find it.
#pragma once

#include <QString>
#include <QWidget>

#include "ui/dialogs/translate_dialog.h"

namespace ui {

template <class T>
T* WithControlId(int id, T* control) {
    SetControlId(control, id);
    control->setObjectName(QStringLiteral("ctl%1").arg(id));
    return control;
}

inline QWidget* FindControl(const QWidget* dialog, int id) {
    return dialog->findChild<QWidget*>(QStringLiteral("ctl%1").arg(id));
}

// The control of that number as the kind it is; null when it is another kind.
template <class T>
T* FindControlAs(const QWidget* dialog, int id) {
    return qobject_cast<T*>(FindControl(dialog, id));
}

}  // namespace ui
