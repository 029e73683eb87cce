// "Saved THC Configurations": the editor of the torch height panel's saved material
// configurations (dialog 142). The rules live in
// uicore::ThcConfigEditor; this dialog shows its fields and hands it the operator's.
#pragma once

#include <QDialog>

#include "ui/core/dialogs/thc_config_editor.h"

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace ui {
class ThcFormGrid;
}  // namespace ui

class CTHCEditConfigDlg : public QDialog {
    Q_OBJECT
public:
    CTHCEditConfigDlg(uicore::ThcConfigEditor& editor, QWidget* parent);

    // Done: the shown entry stored (asking about changes), then closed with OK.
    void accept() override;

private:
    void BuildMaterialFields(ui::ThcFormGrid& form);
    void BuildHeightFields(ui::ThcFormGrid& form);
    void BuildButtons(QGridLayout* grid, int row);
    void RefreshList();
    void ShowRecord(int index);
    uicore::ThcEditFields ShownFields() const;
    void EnableHeights();
    void OnSelect(int row);
    void OnTipInfo();
    void OnChooseTip();

    uicore::ThcConfigEditor& m_Editor;
    QListWidget* m_List = nullptr;
    QLineEdit* m_Name = nullptr;
    QLineEdit* m_Amps = nullptr;
    QLineEdit* m_Psi = nullptr;
    QLabel* m_AmpsLabel = nullptr;
    QLabel* m_PsiLabel = nullptr;
    QLineEdit* m_FeedRate = nullptr;
    QLineEdit* m_Target = nullptr;
    QLineEdit* m_ColdTime = nullptr;
    QLineEdit* m_ColdPierce = nullptr;
    QLineEdit* m_PierceDelay = nullptr;
    QLineEdit* m_EndDelay = nullptr;
    QLineEdit* m_SlowStart = nullptr;
    QLineEdit* m_SlowFeed = nullptr;
    QLineEdit* m_EarlyOff = nullptr;
    QLineEdit* m_Touch = nullptr;
    QRadioButton* m_PierceOn = nullptr;
    QRadioButton* m_PierceOff = nullptr;
    QLineEdit* m_PierceHeight = nullptr;
    QRadioButton* m_CutOn = nullptr;
    QRadioButton* m_CutOff = nullptr;
    QLineEdit* m_CutHeight = nullptr;
    QLineEdit* m_CutDelay = nullptr;
    QLineEdit* m_ActiveDelay = nullptr;
    QRadioButton* m_Modes[3] = {};
    QButtonGroup* m_ModeGroup = nullptr;
    QRadioButton* m_ElevationOn = nullptr;
    QRadioButton* m_ElevationOff = nullptr;
    QLineEdit* m_ElevationHeight = nullptr;
    QComboBox* m_PlasmaGas = nullptr;
    QComboBox* m_ShieldGas = nullptr;
    QLineEdit* m_Flows[4] = {};
    bool m_ElevationEditAllowed = false;
};
