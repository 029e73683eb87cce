// "Command History": the lines and job files run lately, newest first, filtered by kind;
// OK (or a double click) hands the chosen one back to be run again.
#pragma once

#include <QDialog>

#include <string>

struct CommandHistory;
class QCheckBox;
class QListWidget;

namespace ui {
inline constexpr int kHistoryList = 1003;
inline constexpr int kHistoryFiles = 1018;
inline constexpr int kHistoryCommands = 1019;
}  // namespace ui

class CHistoryDlg : public QDialog {
    Q_OBJECT
public:
    // Translated, its boxes from the kept filter flags and its list filled on creation.
    explicit CHistoryDlg(const CommandHistory& history, QWidget* parent = nullptr);

    // The selected line's text once the dialog ended with OK; empty otherwise.
    const std::string& SelectedText() const { return m_Selected; }

    QListWidget* List() const { return m_List; }
    QCheckBox* FilesBox() const { return m_Files; }
    QCheckBox* CommandsBox() const { return m_Commands; }

    void accept() override;

private:
    void BuildControls();
    void OnInitDialog();
    void FillList();
    void OnFilterClicked(bool commands);

    const CommandHistory& m_History;
    QListWidget* m_List = nullptr;
    QCheckBox* m_Files = nullptr;
    QCheckBox* m_Commands = nullptr;
    std::string m_Selected;
};
