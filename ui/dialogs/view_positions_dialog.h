// "View Position Information": per axis the machine position, the work offset and the
// local offset as they stood when it opened.
#pragma once

#include <QDialog>

class QLineEdit;

namespace ui {
inline constexpr int kViewPosFirstLetter = 10178;
inline constexpr int kViewPosFirstAbsolute = 10186;
inline constexpr int kViewPosFirstWork = 10194;
inline constexpr int kViewPosFirstLocal = 10202;
inline constexpr int kViewPosRows = 8;
}  // namespace ui

class CViewPositionsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CViewPositionsDlg(QWidget* parent = nullptr);

    // The read-only field of `column` (0 Absolute, 1 Workspace, 2 Local) in `row`.
    QLineEdit* Field(int row, int column) const;
};
