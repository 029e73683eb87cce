// The torch tip picture (dialog 145): the configuration's bitmap at its own size, and the
// file dialog that picks a configuration's bitmap.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

namespace ui {
// Chooses an existing bitmap in the program folder; nothing when cancelled. A test
// puts a scripted one in place (null: the toolkit's file dialog).
using TipBitmapChooser = std::function<std::optional<std::string>(QWidget* parent)>;
void SetTipBitmapChooser(TipBitmapChooser chooser);
std::optional<std::string> ChooseTipBitmap(QWidget* parent);
}  // namespace ui

class CTHCTipInfoDlg : public QDialog {
    Q_OBJECT
public:
    // Loads "<program folder>/<bitmap>.BMP"; Loaded() is false when it is missing or
    // unreadable (or the name leaves the folder), and exec() then ends at once with 0.
    CTHCTipInfoDlg(QWidget* parent, const std::string& bitmap);
    bool Loaded() const { return m_Loaded; }
    int exec() override;

private:
    bool m_Loaded = false;
};
