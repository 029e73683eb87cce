// The home file name dialog.
#include "ui/dialogs/home_file_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/settings/settings.h"
#include "data/texts/texts.h"
#include "ui/core/jobs/home_file.h"
#include "ui/dialogs/dialog_controls.h"

using ui::WithControlId;

// Builds, translates and prefills the form in one go. OK goes directly to QDialog::accept, so the
// dialog closes whatever the field holds.
CHomeDlg::CHomeDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Create Home File");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Home File Name:", this));
    m_Name = WithControlId(ui::kHomeFileName, new QLineEdit(this));
    layout->addWidget(m_Name);
    auto* buttons = new QDialogButtonBox(this);
    WithControlId(1, buttons->addButton("OK", QDialogButtonBox::AcceptRole))->setDefault(true);
    WithControlId(2, buttons->addButton("Cancel", QDialogButtonBox::RejectRole));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ExcludeFromTranslation(0, 1);
    ui::TranslateDialog(g_ProgramFolder, "HOMEDLG.INI", this);
    // Set after the translation pass, so the field starts with the default name whatever the
    // language file contains.
    m_Name->setText(uicore::kDefaultHomeFileName);
}

// Returns the text as typed, without adding a folder or extension; an emptied field gives an empty
// string.
std::string CHomeDlg::FileName() const { return m_Name->text().toStdString(); }
