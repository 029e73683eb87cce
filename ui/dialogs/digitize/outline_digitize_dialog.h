// "Outline Digitize": an outline scan's settings, saved in EDGESCAN.POS and submitted as
// one L811 line.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "ui/core/dialogs/outline_scan_rules.h"

class QLineEdit;
class QRadioButton;

class CEdgeScan : public QDialog {
    Q_OBJECT
public:
    // `submit` runs a line at once (the document's submit); `save` writes EDGESCAN.POS.
    CEdgeScan(std::function<void(const std::string&)> submit, std::function<void()> save, QWidget* parent = nullptr);

private:
    void OnType(int type);
    void OnBrowse();
    void OnOK();
    QLineEdit* Edit(int id) const;

    std::function<void(const std::string&)> m_Submit;
    std::function<void()> m_Save;
    int m_Type = uicore::kOutlineDxf;
    QRadioButton* m_Csv = nullptr;
    QRadioButton* m_FullTurn = nullptr;
    QRadioButton* m_XNegative = nullptr;
    QRadioButton* m_YNegative = nullptr;
};
