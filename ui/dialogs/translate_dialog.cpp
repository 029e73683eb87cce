// Dialog translation: one walk over the window and its children.
#include "ui/dialogs/translate_dialog.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QVariant>
#include <QWidget>

#include "data/texts/texts.h"

namespace ui {
namespace {

// Replaces the texts of an already built window by looking each one up in a loaded language file.
// The present text is the lookup key, so the walk must run after the controls have their source
// texts and before run-time values are put into labels.
constexpr char kControlIdProperty[] = "controlId";

// File texts are bytes: UTF-8 where valid, else Latin-1.
QString FromFileText(const char* text) {
    const QByteArray bytes(text);
    const QString utf8 = QString::fromUtf8(bytes);
    // A lone byte E9 is not valid UTF-8: it decodes to the replacement character, which encodes
    // back to other bytes, so the text is read as Latin-1.
    return utf8.toUtf8() == bytes ? utf8 : QString::fromLatin1(bytes);
}

QString Translated(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return FromFileText(LookupDialogText(bytes.constData()));
}

bool Excluded(const QWidget* control) {
    const int id = ControlId(control);
    // A control without the property reads as 0 and is therefore never excluded.
    return id != 0 && IsExcludedFromTranslation(id);
}

}  // namespace

void SetControlId(QWidget* control, int id) { control->setProperty(kControlIdProperty, id); }

int ControlId(const QWidget* control) { return control->property(kControlIdProperty).toInt(); }

bool TranslateDialog(const std::string& folder, const std::string& fileName, QWidget* window) {
    if (window == nullptr || !LoadDialogTextFile(folder.c_str(), fileName.c_str())) return false;
    window->setWindowTitle(Translated(window->windowTitle()));
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (Excluded(child)) continue;
        if (auto* label = qobject_cast<QLabel*>(child)) {
            label->setText(Translated(label->text()));
        } else if (auto* button = qobject_cast<QAbstractButton*>(child)) {
            button->setText(Translated(button->text()));
        } else if (auto* group = qobject_cast<QGroupBox*>(child)) {
            group->setTitle(Translated(group->title()));
        }
    }
    return true;
}

}  // namespace ui
