// The chooser program's run.
#include "chooser/rigsel_app.h"

#include <QMessageBox>

#include <cstdio>

#include "chooser/core/chooser_texts.h"
#include "chooser/core/copy_report.h"
#include "chooser/dir_list_dlg.h"

// Runs the dialog, then turns the state it leaves behind into messages and an exit status. The
// dialog's own result is not used, because the listing's status and the copy's report tell the
// outcomes apart.
int RunRigsel(const std::string& baseFolder) {
    CDirListDlg dialog;
    dialog.SetBaseFolder(baseFolder);
    dialog.DoModal();
    const rigsel::ConfigurationList& list = dialog.Configurations();
    switch (list.status) {
        case rigsel::ConfigurationList::Status::NoProgramFolder:
            std::fprintf(stderr, "%s%s\n", rigsel::kNoProgramFolder, baseFolder.c_str());
            return 1;
        case rigsel::ConfigurationList::Status::Unreadable:
            std::fprintf(stderr, "%s%s\n", rigsel::kUnreadableRoot, list.root.c_str());
            return 1;
        default:
            break;
    }
    // A cancelled dialog and an empty list also end here: no copy ran, so the report holds no
    // failures.
    if (dialog.Report().Ok()) {
        return 0;
    }
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(rigsel::kDialogCaption),
                    QString::fromStdString(rigsel::CopyFailureText(dialog.Report())),
                    QMessageBox::Ok);
    box.exec();
    return 1;
}
