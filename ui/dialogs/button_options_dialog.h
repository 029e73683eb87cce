// The button options dialog: the panel's user buttons listed, the chosen one's label and
// command edited on the live button at once and kept in the override table; Defaults
// puts the layout's texts back. OK applies the button shown; the close box leaves it.
#pragma once

#include <QDialog>

class CButtonSet;
class CSmartButton;
class QComboBox;
class QLineEdit;
class QPushButton;

class CButtonOptionsDlg : public QDialog {
    Q_OBJECT
public:
    CButtonOptionsDlg(CButtonSet& panel, QWidget* parent = nullptr);
    void accept() override;

private:
    // Fills the list anew with line `line` selected and shown.
    void FillList(int line);
    void ShowSelected();
    void ApplyShown();
    void OnSelectionChange(int line);
    void OnDefaults();
    CSmartButton* ButtonOfLine(int line) const;

    CButtonSet& m_Panel;
    QComboBox* m_List = nullptr;
    QLineEdit* m_Label = nullptr;
    QLineEdit* m_Command = nullptr;
    QPushButton* m_Defaults = nullptr;
    int m_Shown = -1;
    bool m_Filling = false;
};
