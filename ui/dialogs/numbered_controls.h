// Controls of the dialogs built in code carry their control numbers, by which the
// translation's exclusion list, the dialogs' own code and the tests find them.
#pragma once

#include <QString>
#include <QWidget>

#include "ui/dialogs/translate_dialog.h"

namespace ui {

template <class T>
T* Numbered(int id, T* control) {
    SetControlId(control, id);
    control->setObjectName(QStringLiteral("ctl%1").arg(id));
    return control;
}

template <class T = QWidget>
T* NumberedControl(const QWidget* dialog, int id) {
    return dialog->findChild<T*>(QStringLiteral("ctl%1").arg(id));
}

}  // namespace ui
