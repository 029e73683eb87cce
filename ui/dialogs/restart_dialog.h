// "Restart Setup": a job file, usually from the restart list, the line to restart at and
// the eight restart options.
#pragma once

#include <QDialog>

#include <array>

#include "data/settings/settings.h"
#include "ui/core/jobs/restart_setup.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace ui {
inline constexpr int kRestartBrowse = 1004;
inline constexpr int kRestartPath = 10147;
inline constexpr int kRestartLine = 10148;
inline constexpr int kRestartSingleStep = 10149;
inline constexpr int kRestartList = 10150;
inline constexpr int kRestartUseSaved = 10151;
inline constexpr int kRestartVertical = 10153;
inline constexpr int kRestartSkipToFeed = 10154;
inline constexpr int kRestartWait = 10155;
inline constexpr int kRestartCommand = 10157;
inline constexpr int kRestartFeedCommand = 10158;
inline constexpr int kRestartRapidCommand = 10159;
}  // namespace ui

class CRestartDlg : public QDialog {
    Q_OBJECT
public:
    // The check boxes start as `choices` say.
    CRestartDlg(const uicore::RestartChoices& choices, QWidget* parent = nullptr);

    // Once the dialog ended with OK: what the operator asked for.
    const uicore::RestartRequest& Request() const { return m_Request; }

    QListWidget* List() const { return m_List; }
    QLineEdit* PathEdit() const { return m_Path; }
    QLineEdit* LineEdit() const { return m_Line; }
    QCheckBox* UseSavedBox() const { return m_UseSaved; }

    void accept() override;

private:
    void ShowRestartRecord(int n);
    void OnPathChanged();
    void OnBrowse();

    QListWidget* m_List = nullptr;
    QLineEdit* m_Path = nullptr;
    QLineEdit* m_Line = nullptr;
    QCheckBox* m_UseSaved = nullptr;
    std::array<QCheckBox*, 7> m_Options{};
    int m_Remembered = -1;
    bool m_RecordShown = false;
    std::array<float, app::kMaxAxes> m_StartPositions{};
    uicore::RestartRequest m_Request;
};
