// The number input of a running job (G5.1): the job's prompt above one field; OK takes a
// number or nothing (0), and stays open on any other text.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QTimer;

// The prompt the job asks with and the last answer, kept from one use to the next (0
// before the first). One job asks at a time; screen thread.
struct VarInputData {
    std::string prompt;
    float answer = 0.0f;
};
extern VarInputData g_VarInputDlg;

class CVarInputDlg : public QDialog {
    Q_OBJECT
public:
    // Translated with the dialog's language file, then shows g_VarInputDlg's prompt.
    explicit CVarInputDlg(QWidget* parent = nullptr);

    // The field's text as typed.
    QString Typed() const;
    // OK: a number (or an empty field) becomes the answer and the dialog closes with OK;
    // other text leaves it open.
    void accept() override;

private:
    QLineEdit* m_Field = nullptr;
    QTimer* m_StopWatch = nullptr;
};
