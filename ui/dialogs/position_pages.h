// The Positions, Home Positions and Tool Positions pages of the position sheets: a list of
// the page's records, the shown record's name, kind and axis values, Get Pos and Go To.
#pragma once

#include <QWidget>

#include <array>

#include "ui/core/dialogs/position_sheet_rules.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace ui {
inline constexpr int kPosList = 1066;
inline constexpr int kPosAbsolute = 1067;
inline constexpr int kPosLocal = 1068;
inline constexpr int kPosNoLift = 1069;
inline constexpr int kPosFirstAxisEdit = 1070;
inline constexpr int kPosFirstAxisLabel = 1076;
inline constexpr int kPosClearance = 1082;
inline constexpr int kPosName = 1083;
inline constexpr int kPosGetPos = 7;
inline constexpr int kPosGoTo = 8;
inline constexpr int kPageAxisRows = 6;
}  // namespace ui

class CSposPage : public QWidget {
    Q_OBJECT
public:
    // `page` is Positions, Homes or ToolPositions; `startIndex` the list entry to select.
    CSposPage(uicore::SheetPage page, int startIndex, QWidget* parent = nullptr);

    // Fills the list and shows the start entry; the sheet calls it when the page first shows.
    void OnInitDialog();
    bool Initialised() const { return m_Initialised; }
    // Writes the shown entry's edits into its record, then fills the list again.
    void StoreShownRecord();

    QListWidget* List() const { return m_List; }
    QLineEdit* AxisEdit(int axis) const { return m_AxisEdits[axis]; }
    QLineEdit* NameEdit() const { return m_Name; }

Q_SIGNALS:
    // Go To: the sheet ends with 10 + this record number.
    void GoToRecord(int record);

private:
    int FirstRecord() const;
    int RecordCount() const;
    int RecordOf(int listIndex) const { return FirstRecord() + listIndex; }
    void FillList(int select);
    void ShowSelected();
    void OnSelectionChanged(int row);
    void OnGetPos();
    void OnGoTo();

    uicore::SheetPage m_Page;
    int m_StartIndex = 0;
    int m_Shown = -1;
    bool m_Initialised = false;
    bool m_Filling = false;
    QListWidget* m_List = nullptr;
    QLineEdit* m_Name = nullptr;
    QLineEdit* m_Clearance = nullptr;
    QRadioButton* m_Absolute = nullptr;
    QRadioButton* m_Local = nullptr;
    QCheckBox* m_NoLift = nullptr;
    QPushButton* m_GetPos = nullptr;
    std::array<QLineEdit*, ui::kPageAxisRows> m_AxisEdits{};
    std::array<QLabel*, ui::kPageAxisRows> m_AxisLabels{};
};
