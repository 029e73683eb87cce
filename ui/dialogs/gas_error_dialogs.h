// The gas console's error dialogs: its active errors and error history, and its last
// error, each asked again by Update. They keep no language file.
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;

class CAutoGasErrorListDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAutoGasErrorListDlg(QWidget* parent = nullptr);

private:
    void Update();

    QListWidget* m_Active = nullptr;
    QListWidget* m_History = nullptr;
};

class CAutoGasLastErrorDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAutoGasLastErrorDlg(QWidget* parent = nullptr);

private:
    void Update();

    QLabel* m_Text = nullptr;
};
