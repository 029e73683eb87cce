// "Select Included Axis": which axes the G-code of manual digitizing writes. X and Y are
// always included.
#pragma once

#include <QDialog>

#include <array>

#include "data/state/digitize_record.h"

class QCheckBox;

namespace ui {
inline constexpr int kManDigAxisFirst = 10138;  // slots 0 to 5: 10138 to 10143
inline constexpr int kManDigAxisBoxes = 6;
}  // namespace ui

class CManDigAxisDlg : public QDialog {
    Q_OBJECT
public:
    // `included` holds the preset on entry and, after OK, the boxes' states.
    CManDigAxisDlg(std::array<int, app::kDigitizeAxes>& included, QWidget* parent = nullptr);

private:
    void OnOK();

    std::array<int, app::kDigitizeAxes>& m_Included;
    QCheckBox* m_Boxes[ui::kManDigAxisBoxes] = {};
};
