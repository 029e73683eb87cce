// The one walk that translates a dialog on opening: its caption and its controls' texts
// from the dialog's language file, the excluded controls left alone.
#pragma once

#include <string>

class QWidget;

namespace ui {

// A control's identifier, by which the exclusion list names it.
void SetControlId(QWidget* control, int id);
int ControlId(const QWidget* control);

// Loads `fileName` from the LANGUAGE sub-folder of `folder`, else from `folder`, and
// replaces the window's caption and the texts of its labels, buttons and group boxes by
// their translations. A control whose identifier is excluded keeps its text. False, and
// nothing changed, when neither file opens.
bool TranslateDialog(const std::string& folder, const std::string& fileName, QWidget* window);

}  // namespace ui
