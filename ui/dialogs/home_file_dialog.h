// "Create Home File": asks for the name of the home file to write.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

namespace ui {
inline constexpr int kHomeFileName = 1009;
}  // namespace ui

class CHomeDlg : public QDialog {
    Q_OBJECT
public:
    explicit CHomeDlg(QWidget* parent = nullptr);

    // The name as edited, once the dialog ended with OK.
    std::string FileName() const;
    QLineEdit* NameEdit() const { return m_Name; }

private:
    QLineEdit* m_Name = nullptr;
};
