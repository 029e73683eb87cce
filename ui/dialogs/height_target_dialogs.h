// The two small target dialogs of the height panels: "Set THC Target Voltage" and
// "Set LHC Target Voltage", whose Auto button fills in the measured voltage. The panel
// checks the text after OK.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

class CHeightTargetDlg : public QDialog {
    Q_OBJECT
public:
    std::string TargetText() const;

protected:
    CHeightTargetDlg(const char* caption, const std::string& target, QWidget* parent);
    // Translates the finished dialog with its language file.
    void Translate(const char* languageFile);
    QLineEdit* m_Target = nullptr;
};

class CTHCSetTargetDlg : public CHeightTargetDlg {
    Q_OBJECT
public:
    CTHCSetTargetDlg(const std::string& target, QWidget* parent);
};

class CLHCSetTargetDlg : public CHeightTargetDlg {
    Q_OBJECT
public:
    CLHCSetTargetDlg(const std::string& target, QWidget* parent);
    // The measured voltage into the field.
    void OnAuto();
};
