// The chooser's one dialog: the configurations in a sorted list, OK to copy the chosen
// one over the program folder, Cancel to leave the program folder as it is.
#pragma once

#include <string>

#include <QDialog>

#include "chooser/core/configuration_copy.h"
#include "chooser/core/configuration_list.h"

class QLabel;
class QListWidget;
class QPushButton;

class CDirListDlg : public QDialog {
    Q_OBJECT

public:
    explicit CDirListDlg(QWidget* parent = nullptr);

    // The program folder, as the command line names it.
    void SetBaseFolder(const std::string& folder) { m_BaseFolder = folder; }

    // Lists the configurations and, with at least one, runs the dialog modally. Returns
    // QDialog::Accepted after a copy, else QDialog::Rejected (also when nothing was shown).
    int DoModal();

    // What the listing found; valid after DoModal.
    const rigsel::ConfigurationList& Configurations() const { return m_Configurations; }
    // What the copy could not do; empty when nothing was copied.
    const rigsel::CopyReport& Report() const { return m_Report; }
    // The folder copied from, empty when nothing was copied.
    const std::string& ChosenFolder() const { return m_ChosenFolder; }

    QListWidget* List() const { return m_List; }
    QPushButton* OkButton() const { return m_Ok; }
    QPushButton* CancelButton() const { return m_Cancel; }

    void reject() override { OnCancel(); }

private:
    // Fills the list and selects the first entry; false when there is nothing to offer.
    bool OnInitDialog();
    // Copies the selected configuration and closes the dialog.
    void OnOK();
    // Closes the dialog without copying.
    void OnCancel();
    void LayOut();

    std::string m_BaseFolder;
    std::string m_ChosenFolder;
    rigsel::ConfigurationList m_Configurations;
    rigsel::CopyReport m_Report;
    QLabel* m_Prompt = nullptr;
    QListWidget* m_List = nullptr;
    QPushButton* m_Ok = nullptr;
    QPushButton* m_Cancel = nullptr;
};
