// "File List": the batch of job files worked through one after another. The list is read
// from LIST.POS at every opening and written back only by Run; Cancel keeps the file as
// it was.
#pragma once

#include <QDialog>

#include <string>

#include "ui/core/jobs/file_list.h"

class QListWidget;

namespace ui {
inline constexpr int kFileListBox = 10212;
inline constexpr int kFileListLoad = 10213;
inline constexpr int kFileListSave = 10214;
inline constexpr int kFileListAdd = 10215;
inline constexpr int kFileListRemove = 10216;
inline constexpr int kFileListClear = 10217;
inline constexpr int kFileListUp = 10218;
inline constexpr int kFileListDown = 10219;
inline constexpr int kFileListStat = 10220;
}  // namespace ui

class CFileListDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFileListDlg(QWidget* parent = nullptr);

    // The chosen line as shown (a leading '*' when it had been run before), once the
    // dialog ended with Run.
    const std::string& SelectedText() const { return m_Selected; }

    QListWidget* List() const { return m_ListBox; }
    const uicore::FileList& Entries() const { return m_List; }

    // Run: needs a selection; marks it, saves LIST.POS and closes.
    void accept() override;

private:
    void BuildControls();
    void OnInitDialog();
    void Refill(int select);
    int Selection() const;
    void OnLoad();
    void OnSave();
    void OnAdd();
    void OnClear();

    uicore::FileList m_List;
    QListWidget* m_ListBox = nullptr;
    std::string m_Selected;
};
