// "Automatic Digitize": a grid scan's settings, submitted as one L802 or L803 line, and
// Reprocess, which exports an earlier scan again through L804.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "ui/core/dialogs/auto_digitize_rules.h"

// Declares the dialog's control ids and its class, whose handlers turn the widgets into an
// AutoDigitizeForm and whose stored callback takes the line to run. The ids run without a gap from
// 10161 to 10177, one name each. The widget pointers start null, so code that uses them depends on
// the constructor having set them.
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace ui::auto_ctl {
inline constexpr int kUpDown = 10161;
inline constexpr int kUpDownSide = 10162;
inline constexpr int kWidthAxis = 10163;
inline constexpr int kLengthAxis = 10164;
inline constexpr int kRetractAxis = 10165;
inline constexpr int kWidth = 10166;
inline constexpr int kLength = 10167;
inline constexpr int kRetract = 10168;
inline constexpr int kWidthIncrement = 10169;
inline constexpr int kLengthIncrement = 10170;
inline constexpr int kFalseBottom = 10171;
inline constexpr int kBottom = 10172;
inline constexpr int kBottomLabel = 10173;
inline constexpr int kOutput = 10174;
inline constexpr int kBrowse = 10175;
inline constexpr int kSplit = 10176;
inline constexpr int kReprocess = 10177;
}  // namespace ui::auto_ctl

class CAutoDigitize : public QDialog {
    Q_OBJECT
public:
    // `submit` runs a line at once (the document's submit).
    CAutoDigitize(std::function<void(const std::string&)> submit, QWidget* parent = nullptr);

private:
    void OnStyle(int style);
    void RefreshFalseBottom();
    void OnBrowse();
    void OnOK();
    void OnReprocess();
    uicore::AutoDigitizeForm ReadForm() const;
    void Warn(const std::string& prefix, const std::string& message);

    // Held by value, so whatever the callable captures by reference has to outlive the dialog.
    std::function<void(const std::string&)> m_Submit;
    uicore::AutoDigitizeForm m_Loaded;
    QRadioButton* m_UpDown = nullptr;
    QRadioButton* m_UpDownSide = nullptr;
    // Three entries, as many as the axis ids from kWidthAxis (10163) to kRetractAxis (10165).
    QComboBox* m_Axis[3] = {};
    QLineEdit* m_Width = nullptr;
    QLineEdit* m_Length = nullptr;
    QLineEdit* m_WidthIncrement = nullptr;
    QLineEdit* m_LengthIncrement = nullptr;
    QLineEdit* m_Retract = nullptr;
    QCheckBox* m_FalseBottom = nullptr;
    QLineEdit* m_Bottom = nullptr;
    QLabel* m_BottomLabel = nullptr;
    QLineEdit* m_Output = nullptr;
    QComboBox* m_Split = nullptr;
    // Keeps the style as a number beside the two radio buttons, so both have to change together.
    int m_Style = uicore::kAutoStyleUpDownSide;
};
