// "Set Local Coordinates": the operator types where each axis is in local coordinates (or,
// for a vertical axis with its Height box, the offset itself) and a clearance height.
#pragma once

#include <QDialog>

#include <array>

#include "ui/core/dialogs/set_local_rules.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace ui {
inline constexpr int kLocalFirstLetter = 1133;
inline constexpr int kLocalFirstEdit = 1139;
inline constexpr int kLocalFirstHeight = 1145;
inline constexpr int kLocalClearanceEdit = 1151;
inline constexpr int kLocalClearanceBox = 1152;
inline constexpr int kLocalClearAll = 1153;
}  // namespace ui

class CSetLocalDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSetLocalDlg(QWidget* parent = nullptr);

    // Once the dialog ended with OK.
    const uicore::SetLocalAnswer& Answer() const { return m_Answer; }

    QLineEdit* AxisEdit(int row) const { return m_Edits[row]; }
    QCheckBox* HeightBox(int row) const { return m_Heights[row]; }

    void accept() override;

private:
    void OnClearAll();

    std::array<QLabel*, uicore::kSetLocalRows> m_Letters{};
    std::array<QLineEdit*, uicore::kSetLocalRows> m_Edits{};
    std::array<QCheckBox*, uicore::kSetLocalRows> m_Heights{};
    std::array<float, uicore::kSetLocalRows> m_Shown{};
    int m_Rows = 0;
    QLineEdit* m_Clearance = nullptr;
    QCheckBox* m_ClearanceBox = nullptr;
    uicore::SetLocalAnswer m_Answer{};
};
